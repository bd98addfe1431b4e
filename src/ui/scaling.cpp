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
    static Tables registry;
    return registry;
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
bool isComposite(const QWidget* widget)
{
    return qobject_cast<const QAbstractScrollArea*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QTabBar*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QMenuBar*>(widget) ||
           qobject_cast<const QToolBar*>(widget) || qobject_cast<const QStatusBar*>(widget) ||
           qobject_cast<const QDialogButtonBox*>(widget) || qobject_cast<const QCalendarWidget*>(widget) ||
           qobject_cast<const QSplitter*>(widget);
}

// A layout owns the geometry of what it manages (tab pages in their stack, for
// one); scaling it as well would fight the layout.
bool isPlacedByLayout(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(widget) >= 0;
}

// The controls of a screen in the order it lists them: parents before their
// children, each child in creation order.
void collectControls(const QWidget* parent, QList<QWidget*>& out)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        const QString name = widget->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !isPlacedByLayout(widget))
            out.append(widget);
        if (!isComposite(widget))
            collectControls(widget, out);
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
bool keepsHeight(const QWidget* widget)
{
    return qobject_cast<const QComboBox*>(widget) != nullptr;
}

Placement realPlacement(const QWidget* widget)
{
    Placement placement{toTwips(widget->x()), toTwips(widget->y()), toTwips(widget->width()),
                        toTwips(widget->height())};
    if (placement.left < 0)
        placement.left += Scaling::kHiddenOffset;
    return placement;
}

// Registers the form and every control of it not yet known. A form without an
// inner size is not registered: it would be a reference no ratio can use.
bool registerForm(const QWidget* form, const QString& name)
{
    if (form->width() <= 0 || form->height() <= 0)
        return false;
    Tables& registry = tables();
    const QRect outer = form->window()->frameGeometry();
    FormEntry entry;
    entry.outer = {toTwips(outer.x()), toTwips(outer.y()), toTwips(outer.width()), toTwips(outer.height())};
    entry.scaleWidth = toTwips(form->width());
    entry.scaleHeight = toTwips(form->height());
    registry.forms.insert(name, entry);

    QHash<QString, Placement>& controls = registry.controls[name];
    for (const QWidget* widget : controlsOf(form)) {
        if (!controls.contains(widget->objectName()))
            controls.insert(widget->objectName(), realPlacement(widget));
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
    Placement placement;
    placement.left = (registered.left * widthPercent) / 100 - (hidden ? kHiddenOffset : 0);
    placement.top = (registered.top * heightPercent) / 100;
    placement.width = (registered.width * widthPercent) / 100;
    placement.height = (registered.height * heightPercent) / 100;
    return placement;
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
    Tables& registry = tables();
    // Moving the controls may resize the form again (a form inside a form);
    // that resize is ours, not the user's.
    if (!form || registry.running)
        return;
    const RunningFlag running(registry.running);

    if (toTwips(form->window()->y()) >= Scaling::kMinimisedTop)
        return;

    const QString name = formName(form);
    if (!registry.forms.contains(name) && !registerForm(form, name))
        return;
    const FormEntry& entry = registry.forms[name];
    const int widthPercent = Scaling::percent(toTwips(form->width()), entry.scaleWidth);
    const int heightPercent = Scaling::percent(toTwips(form->height()), entry.scaleHeight);

    const QHash<QString, Placement>& controls = registry.controls[name];
    for (QWidget* widget : controlsOf(form)) {
        const auto found = controls.constFind(widget->objectName());
        if (found == controls.constEnd())
            continue; // created after registration: stays where it is
        const Placement placement = Scaling::scale(*found, widthPercent, heightPercent, widget->x() < 0);
        const int height = keepsHeight(widget) ? widget->height() : toPixels(placement.height);
        widget->setGeometry(toPixels(placement.left), toPixels(placement.top), toPixels(placement.width),
                            height);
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
