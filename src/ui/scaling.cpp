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

int toTwips(int pixels)
{
    return pixels * Scaling::kTwipsPerPixel;
}

int toPixels(int twips)
{
    const int half = Scaling::kTwipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / Scaling::kTwipsPerPixel
                      : -((-twips + half) / Scaling::kTwipsPerPixel);
}

// Widgets whose children are the toolkit's own parts (scroll bars, viewports,
// editors, tab buttons): they are scaled as one control and never entered.
bool isComposite(const QWidget* w)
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
bool isPlacedByLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(w) >= 0;
}

// The controls of a screen in the order it lists them: parents before their
// children, each child in creation order.
void collectControls(const QWidget* parent, QList<QWidget*>& out)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !isPlacedByLayout(w))
            out.append(w);
        if (!isComposite(w))
            collectControls(w, out);
    }
}

QList<QWidget*> controlsOf(const QWidget* form)
{
    QList<QWidget*> controls;
    collectControls(form, controls);
    return controls;
}

QString formName(const QWidget* form)
{
    if (!form->objectName().isEmpty())
        return form->objectName();
    if (!form->window()->objectName().isEmpty())
        return form->window()->objectName();
    return QString::fromLatin1(form->metaObject()->className());
}

// A drop-down list has the height of its font; it keeps it at any size.
bool keepsHeight(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

Placement realPlacement(const QWidget* w)
{
    Placement p{toTwips(w->x()), toTwips(w->y()), toTwips(w->width()), toTwips(w->height())};
    if (p.left < 0)
        p.left += Scaling::kHiddenOffset;
    return p;
}

// Registers the form and every control of it not yet known. A form without an
// inner size is not registered: it would be a reference no ratio can use.
bool registerForm(const QWidget* form, const QString& name)
{
    if (form->width() <= 0 || form->height() <= 0)
        return false;
    Tables& t = tables();
    const QRect outer = form->window()->frameGeometry();
    FormEntry entry;
    entry.outer = {toTwips(outer.x()), toTwips(outer.y()), toTwips(outer.width()), toTwips(outer.height())};
    entry.scaleWidth = toTwips(form->width());
    entry.scaleHeight = toTwips(form->height());
    t.forms.insert(name, entry);

    QHash<QString, Placement>& controls = t.controls[name];
    for (const QWidget* w : controlsOf(form)) {
        if (!controls.contains(w->objectName()))
            controls.insert(w->objectName(), realPlacement(w));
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

int Scaling::percent(int currentTwips, int registeredTwips)
{
    if (registeredTwips <= 0)
        return 100;
    return (currentTwips * 100) / registeredTwips;
}

Placement Scaling::scale(const Placement& registered, int widthPercent, int heightPercent, bool hidden)
{
    Placement p;
    p.left = (registered.left * widthPercent) / 100 - (hidden ? kHiddenOffset : 0);
    p.top = (registered.top * heightPercent) / 100;
    p.width = (registered.width * widthPercent) / 100;
    p.height = (registered.height * heightPercent) / 100;
    return p;
}

void Scaling::resetTables()
{
    tables() = Tables{};
}

bool Scaling::isRegistered(const QString& formName)
{
    return tables().forms.contains(formName);
}

QStringList Scaling::registeredControls(const QString& formName)
{
    QStringList names = tables().controls.value(formName).keys();
    names.sort();
    return names;
}

void scaleForm(QWidget* form)
{
    Tables& t = tables();
    // Moving the controls may resize the form again (a form inside a form);
    // that resize is ours, not the user's.
    if (!form || t.running)
        return;
    const RunningFlag running(t.running);

    if (toTwips(form->window()->y()) >= Scaling::kMinimisedTop)
        return;

    const QString name = formName(form);
    if (!t.forms.contains(name) && !registerForm(form, name))
        return;
    const FormEntry& entry = t.forms[name];
    const int widthPercent = Scaling::percent(toTwips(form->width()), entry.scaleWidth);
    const int heightPercent = Scaling::percent(toTwips(form->height()), entry.scaleHeight);

    const QHash<QString, Placement>& controls = t.controls[name];
    for (QWidget* w : controlsOf(form)) {
        const auto found = controls.constFind(w->objectName());
        if (found == controls.constEnd())
            continue; // created after registration: stays where it is
        const Placement p = Scaling::scale(*found, widthPercent, heightPercent, w->x() < 0);
        const int height = keepsHeight(w) ? w->height() : toPixels(p.height);
        w->setGeometry(toPixels(p.left), toPixels(p.top), toPixels(p.width), height);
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
        scaleForm(m_form);
    return QObject::eventFilter(watched, event);
}
