#include "ui/scaling.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHash>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>

using Scaling::Placement;

namespace {

struct FormEntry
{
    Placement outer;    // the screen window at registration
    int scaleWidth = 0; // inner size at registration: the reference of every ratio
    int scaleHeight = 0;
};

struct Tables
{
    QHash<QString, FormEntry> forms;
    // form name -> control name -> real placement at registration
    QHash<QString, QHash<QString, Placement>> controls;
    bool running = false;
};

Tables& tables()
{
    static Tables t;
    return t;
}

int ToTwips(int pixels)
{
    return pixels * Scaling::kTwipsPerPixel;
}

int ToPixels(int twips)
{
    const int half = Scaling::kTwipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / Scaling::kTwipsPerPixel
                      : -((-twips + half) / Scaling::kTwipsPerPixel);
}

// Widgets whose children are the toolkit's own parts (scroll bars, viewports,
// editors, tab buttons): they are scaled as one control and never entered.
bool IsComposite(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QMenuBar*>(w) || qobject_cast<const QToolBar*>(w) ||
           qobject_cast<const QStatusBar*>(w) || qobject_cast<const QDialogButtonBox*>(w) ||
           qobject_cast<const QCalendarWidget*>(w) || qobject_cast<const QSplitter*>(w);
}

// A layout owns the geometry of what it manages (tab pages in their stack, for
// one); scaling it as well would fight the layout.
bool IsPlacedByLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(w) >= 0;
}

// The controls of a screen in the order it lists them: parents before their
// children, each child in creation order.
void CollectControls(const QWidget* parent, QList<QWidget*>& out)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !IsPlacedByLayout(w))
            out.append(w);
        if (!IsComposite(w))
            CollectControls(w, out);
    }
}

QList<QWidget*> ControlsOf(const QWidget* form)
{
    QList<QWidget*> controls;
    CollectControls(form, controls);
    return controls;
}

QString FormName(const QWidget* form)
{
    if (!form->objectName().isEmpty())
        return form->objectName();
    if (!form->window()->objectName().isEmpty())
        return form->window()->objectName();
    return QString::fromLatin1(form->metaObject()->className());
}

// A drop-down list has the height of its font; it keeps it at any size.
bool KeepsHeight(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

Placement RealPlacement(const QWidget* w)
{
    Placement p{ToTwips(w->x()), ToTwips(w->y()), ToTwips(w->width()), ToTwips(w->height())};
    if (p.left < 0)
        p.left += Scaling::kHiddenOffset;
    return p;
}

// Registers the form and every control of it not yet known. A form without an
// inner size is not registered: it would be a reference no ratio can use.
bool RegisterForm(const QWidget* form, const QString& name)
{
    if (form->width() <= 0 || form->height() <= 0)
        return false;
    Tables& t = tables();
    const QRect outer = form->window()->frameGeometry();
    FormEntry entry;
    entry.outer = {ToTwips(outer.x()), ToTwips(outer.y()), ToTwips(outer.width()), ToTwips(outer.height())};
    entry.scaleWidth = ToTwips(form->width());
    entry.scaleHeight = ToTwips(form->height());
    t.forms.insert(name, entry);

    QHash<QString, Placement>& controls = t.controls[name];
    for (const QWidget* w : ControlsOf(form)) {
        if (!controls.contains(w->objectName()))
            controls.insert(w->objectName(), RealPlacement(w));
    }
    return true;
}

class RunningFlag
{
public:
    explicit RunningFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace

int Scaling::Percent(int currentTwips, int registeredTwips)
{
    if (registeredTwips <= 0)
        return 100;
    return (currentTwips * 100) / registeredTwips;
}

Placement Scaling::Scale(const Placement& registered, int widthPercent, int heightPercent, bool hidden)
{
    Placement p;
    p.left = (registered.left * widthPercent) / 100 - (hidden ? kHiddenOffset : 0);
    p.top = (registered.top * heightPercent) / 100;
    p.width = (registered.width * widthPercent) / 100;
    p.height = (registered.height * heightPercent) / 100;
    return p;
}

void Scaling::ResetTables()
{
    tables() = Tables{};
}

bool Scaling::IsRegistered(const QString& formName)
{
    return tables().forms.contains(formName);
}

QStringList Scaling::RegisteredControls(const QString& formName)
{
    QStringList names = tables().controls.value(formName).keys();
    names.sort();
    return names;
}

void ScaleForm(QWidget* form)
{
    Tables& t = tables();
    // Moving the controls may resize the form again (a form inside a form);
    // that resize is ours, not the user's.
    if (!form || t.running)
        return;
    const RunningFlag running(t.running);

    if (ToTwips(form->window()->y()) >= Scaling::kMinimisedTop)
        return;

    const QString name = FormName(form);
    if (!t.forms.contains(name) && !RegisterForm(form, name))
        return;
    const FormEntry& entry = t.forms[name];
    const int widthPercent = Scaling::Percent(ToTwips(form->width()), entry.scaleWidth);
    const int heightPercent = Scaling::Percent(ToTwips(form->height()), entry.scaleHeight);

    const QHash<QString, Placement>& controls = t.controls[name];
    for (QWidget* w : ControlsOf(form)) {
        const auto found = controls.constFind(w->objectName());
        if (found == controls.constEnd())
            continue; // created after registration: stays where it is
        const Placement p = Scaling::Scale(*found, widthPercent, heightPercent, w->x() < 0);
        const int height = KeepsHeight(w) ? w->height() : ToPixels(p.height);
        w->setGeometry(ToPixels(p.left), ToPixels(p.top), ToPixels(p.width), height);
    }
}

FormScaler* FormScaler::attach(QWidget* form)
{
    if (auto* existing = form->findChild<FormScaler*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FormScaler(form);
}

FormScaler::FormScaler(QWidget* form) : QObject(form), m_form(form)
{
    form->installEventFilter(this);
}

bool FormScaler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form && event->type() == QEvent::Resize)
        ScaleForm(m_form);
    return QObject::eventFilter(watched, event);
}
