// A picture control: holds a bitmap, shows it stretched with its transparent colour left out.
#pragma once

#include <QImage>
#include <QWidget>

namespace toolkit {

class Image : public QWidget
{
  public:
    explicit Image(QWidget* parent = nullptr);

    // The picture as loaded, and the same with its transparent colour cut out for drawing.
    const QImage& Picture() const { return m_picture; }
    const QImage& TransparentPicture() const { return m_transparent; }
    void SetPicture(const QImage& picture);

    // Lies under other controls, never seen: a screen reader passes over it.
    bool Covered = false;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_picture;
    QImage m_transparent;
};

// A BMP file read by Qt's own BMP reader alone; a null image when it is no readable BMP. A plain
// load asks every image-format plugin whether it can read the file, which loads them all (and
// the SVG module with them): milliseconds of the program's start for a picture Qt reads itself.
QImage ReadBmp(const QString& fileName);

} // namespace toolkit
