// A label or static text: a caption in a font colour and style, optionally sizing itself to
// its text.
#pragma once

#include <QLabel>

namespace toolkit {

class Label : public QLabel
{
  public:
    explicit Label(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    QColor FontColor() const;
    void SetFontColor(const QColor& color);
    bool FontBold() const { return font().bold(); }
    void SetFontBold(bool bold);

    // With auto-size on, the width (and for one line, the height) follows the text.
    bool AutoSize = false;
    // A message bar: a screen reader reads it as a status bar and hears each new caption.
    bool Announces = false;

  private:
    void fit();
};

} // namespace toolkit
