// The drop-down list and its type-ahead.
#include "toolkit/combobox.h"

#include "toolkit/accessible.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

namespace toolkit {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    InstallAccessibleInterfaces();
    setEditable(false);
    // Installed after the combo box's own filter, so it sees the open list's keys first.
    view()->installEventFilter(this);
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain =
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QString text = key->text();
        if (plain && !text.isEmpty() && text.at(0).isPrint() && typeAhead(text))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

bool ComboBox::typeAhead(const QString& text)
{
    if (!m_sinceTyped.isValid() || m_sinceTyped.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_sinceTyped.start();
    m_typed += text;
    const int rows = count();
    if (rows == 0)
        return true;
    const int current = std::max(0, view()->currentIndex().row());
    // One letter, or the same letter again and again, moves on past the current entry, walking
    // through the entries that start with it; more letters may still name the current one.
    const bool oneLetter = m_typed.count(m_typed.at(0)) == m_typed.size();
    const QString sought = oneLetter ? m_typed.left(1) : m_typed;
    const int first = oneLetter ? current + 1 : current;
    for (int k = 0; k < rows; ++k) {
        const int row = (first + k) % rows;
        const QString name = itemText(row);
        if (!name.startsWith(sought, Qt::CaseInsensitive))
            continue;
        if (name.compare(m_typed, Qt::CaseInsensitive) == 0) {
            m_typed.clear();
            hidePopup();
            setCurrentIndex(row);
            emit activated(row);
            emit textActivated(name);
        } else {
            view()->setCurrentIndex(model()->index(row, modelColumn(), rootModelIndex()));
        }
        return true;
    }
    return true; // no entry starts so: the list stays where it is
}

} // namespace toolkit
