// The label over QLabel.
#include "toolkit/label.h"

#include "toolkit/accessible.h"

#include <QTextLayout>

namespace toolkit {

namespace {

// The text broken at word boundaries (anywhere within a word longer than a line) into lines no
// wider than `width` in `font`; at most two, the second elided at its end when more would follow.
QString TwoLines(const QString& text, const QFont& font, int width, bool* elided)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts << line.textStart();
    }
    layout.endLayout();
    *elided = starts.size() > 2;
    if (starts.size() < 2)
        return text;
    QString second = text.mid(starts[1]).trimmed();
    if (*elided)
        second = QFontMetrics(font).elidedText(second, Qt::ElideRight, width);
    return text.mid(0, starts[1]).trimmed() + QLatin1Char('\n') + second;
}

} // namespace

Label::Label(QWidget* parent) : QLabel(parent)
{
    InstallAccessibleInterfaces();
    setTextFormat(Qt::PlainText);
}

void Label::SetCaption(const QString& caption)
{
    const bool changed = caption != m_caption;
    m_caption = caption;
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

void Label::SetRoom(const QRect& room, int smallestPixels)
{
    m_room = room;
    m_smallest = smallestPixels;
    m_fullPixels = font().pixelSize();
    m_height = height();
    fit();
}

void Label::setFontPixels(int pixels)
{
    if (font().pixelSize() == pixels)
        return;
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
}

void Label::fitIntoRoom()
{
    const int room = m_room.width();
    setToolTip(QString());
    setText(m_caption);
    // Largest first, so a caption that fits keeps the label's own font and size.
    for (int pixels = m_fullPixels; pixels >= m_smallest; --pixels) {
        setFontPixels(pixels);
        if (sizeHint().width() <= room) {
            resize(sizeHint().width(), m_height);
            return;
        }
    }
    // Two lines in the smallest font, in the middle of the room's height (so clear of what
    // the bar's own top edge may touch above it).
    bool elided = false;
    for (int width = room; width > room / 2; --width) {
        setText(TwoLines(m_caption, font(), width, &elided));
        if (sizeHint().width() <= room)
            break;
    }
    if (sizeHint().height() <= m_room.height() && sizeHint().width() <= room) {
        setGeometry(m_room.left(), m_room.top(), sizeHint().width(), m_room.height());
    } else {
        // Not even two lines fit: one, its end elided.
        elided = true;
        int width = room;
        do
            setText(fontMetrics().elidedText(m_caption, Qt::ElideRight, width--));
        while (sizeHint().width() > room && width > 0);
        setGeometry(m_room.left(), m_room.top(), sizeHint().width(), m_height);
    }
    if (elided)
        setToolTip(m_caption);
}

void Label::fit()
{
    if (!AutoSize)
        return;
    if (m_room.isValid()) {
        fitIntoRoom();
        return;
    }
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
