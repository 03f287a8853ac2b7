// A label or static text: a caption in a font colour and style, optionally sizing itself to
// its text.
#pragma once

#include <QLabel>

namespace toolkit {

class Label : public QLabel
{
  public:
    explicit Label(QWidget* parent = nullptr);

    // The whole caption, also while the label shows it smaller, wrapped or elided (text()).
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    QColor FontColor() const;
    void SetFontColor(const QColor& color);
    bool FontBold() const { return font().bold(); }
    void SetFontBold(bool bold);

    // With auto-size on, the width (and for one line, the height) follows the text.
    bool AutoSize = false;
    // A message bar: a screen reader reads it as a status bar and hears each new caption.
    bool Announces = false;

    // With auto-size on: the room a caption may take, in the parent's coordinates, from the
    // label's top left corner, and the smallest font in pixels. A caption wider than the room
    // at the label's font is shown in a smaller font, then on two lines in that smallest font,
    // then with its end elided and the whole caption as the tooltip; one that fits is shown
    // exactly as without a room. Call once the label has its font, its bold aside, and place.
    void SetRoom(const QRect& room, int smallestPixels);

  private:
    void fit();
    void fitIntoRoom();
    void setFontPixels(int pixels);

    QString m_caption;
    QRect m_room;
    int m_smallest = 0;
    int m_fullPixels = 0;
    int m_height = 0;
};

} // namespace toolkit
