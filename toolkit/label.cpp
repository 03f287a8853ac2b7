// The label over QLabel.
#include "toolkit/label.h"

#include "toolkit/accessible.h"

namespace toolkit {

Label::Label(QWidget* parent) : QLabel(parent)
{
    InstallAccessibleInterfaces();
    setTextFormat(Qt::PlainText);
}

void Label::SetCaption(const QString& caption)
{
    const bool changed = caption != text();
    setText(caption);
    fit();
    // A label tells the platform of its new text itself.
    if (changed && Announces && AccessibleListening()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        RaiseAccessible(event, accessibleName().isEmpty());
    }
}

QColor Label::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void Label::SetFontColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void Label::SetFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    fit();
}

void Label::fit()
{
    if (!AutoSize)
        return;
    if (wordWrap()) {
        // Qt measures a text a few pixels wider than the layout's figures allow for, which
        // would push the last word of a one-line caption onto a second line; widen instead.
        const int oneLine = heightForWidth(QWIDGETSIZE_MAX);
        const int limit = width() * 105 / 100;
        int w = width();
        while (heightForWidth(w) > oneLine && w < limit)
            ++w;
        if (heightForWidth(w) == oneLine)
            resize(w, height());
        resize(width(), heightForWidth(width()));
        return;
    }
    resize(sizeHint().width(), height());
}

} // namespace toolkit
