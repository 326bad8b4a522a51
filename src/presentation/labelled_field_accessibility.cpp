#include "labelled_field_accessibility.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QQuickItem>
#include <QString>
#include <QVariant>

namespace {

constexpr char nameProperty[] = "screenReaderName";
constexpr char labelProperty[] = "screenReaderLabel";

// Qt's interface for the field with the name and the label relation added. Qt's interface is made
// through the accessibility cache, which keeps it under an id of its own: this one deletes it with itself.
class LabelledFieldInterface final : public QAccessibleInterface
{
public:
    explicit LabelledFieldInterface(QAccessibleInterface *quick)
        : m_quick(quick)
        , m_quickId(QAccessible::uniqueId(quick))
    {}
    ~LabelledFieldInterface() override { QAccessible::deleteAccessibleInterface(m_quickId); }
    LabelledFieldInterface(const LabelledFieldInterface &) = delete;
    LabelledFieldInterface &operator=(const LabelledFieldInterface &) = delete;

    bool isValid() const override { return m_quick->isValid(); }
    QObject *object() const override { return m_quick->object(); }
    QWindow *window() const override { return m_quick->window(); }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface *, QAccessible::Relation>> found = m_quick->relations(match);
        if (!(match & QAccessible::Label))
            return found;
        QQuickItem *shownLabel = label();
        if (QAccessibleInterface *labelInterface =
                shownLabel ? QAccessible::queryAccessibleInterface(shownLabel) : nullptr)
            found.append({labelInterface, QAccessible::Label});
        return found;
    }

    QAccessibleInterface *focusChild() const override { return m_quick->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *found = m_quick->childAt(x, y);
        return found != nullptr && found->object() == label() ? nullptr : found;
    }
    QAccessibleInterface *parent() const override { return m_quick->parent(); }
    // The label is the field's name and its relation, not a second text inside it: it is left out of the
    // children, which are otherwise Qt's (the trailing button of a password field, say).
    QAccessibleInterface *child(int index) const override { return children().value(index); }
    int childCount() const override { return int(children().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(children().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

    QString text(QAccessible::Text kind) const override
    {
        const QString quick = m_quick->text(kind);
        if (kind != QAccessible::Name || !quick.isEmpty() || !isValid())
            return quick;
        return object()->property(nameProperty).toString();
    }
    void setText(QAccessible::Text kind, const QString &text) override { m_quick->setText(kind, text); }
    QRect rect() const override { return m_quick->rect(); }
    QAccessible::Role role() const override { return m_quick->role(); }
    QAccessible::State state() const override { return m_quick->state(); }
    void *interface_cast(QAccessible::InterfaceType type) override { return m_quick->interface_cast(type); }

private:
    QQuickItem *label() const
    {
        return isValid() ? object()->property(labelProperty).value<QQuickItem *>() : nullptr;
    }
    QList<QAccessibleInterface *> children() const
    {
        QList<QAccessibleInterface *> kept;
        const QQuickItem *shownLabel = label();
        for (int index = 0; index < m_quick->childCount(); ++index) {
            QAccessibleInterface *child = m_quick->child(index);
            if (child != nullptr && (shownLabel == nullptr || child->object() != shownLabel))
                kept.append(child);
        }
        return kept;
    }

    QAccessibleInterface *m_quick;
    QAccessible::Id m_quickId;
};

// Marks the field while Qt's own interface for it is being made, so that this factory, asked again for
// the same object, leaves it to Qt's. Kept on the object itself: no state outside it.
constexpr char makingQuickInterface[] = "_roruvidorMakingQuickInterface";

QAccessibleInterface *labelledFieldFactory(const QString &, QObject *object)
{
    if (qobject_cast<QQuickItem *>(object) == nullptr ||
        object->metaObject()->indexOfProperty(nameProperty) < 0 ||
        object->property(makingQuickInterface).toBool())
        return nullptr;
    object->setProperty(makingQuickInterface, true);
    QAccessibleInterface *quick = QAccessible::queryAccessibleInterface(object);
    object->setProperty(makingQuickInterface, QVariant());
    return quick ? new LabelledFieldInterface(quick) : nullptr;
}

} // namespace

namespace LabelledFieldAccessibility {

void install()
{
    QAccessible::removeFactory(&labelledFieldFactory);
    QAccessible::installFactory(&labelledFieldFactory);
}

} // namespace LabelledFieldAccessibility
