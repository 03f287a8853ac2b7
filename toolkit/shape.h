// A shape control: a square filled with its brush colour and outlined with a 1-pixel pen.
#pragma once

#include <QColor>
#include <QWidget>

namespace toolkit {

class Shape : public QWidget
{
  public:
    explicit Shape(QWidget* parent = nullptr);

    QColor BrushColor() const { return m_brush; }
    void SetBrushColor(const QColor& color);
    QColor PenColor() const { return m_pen; }

    // A number the program keeps with the control.
    int Tag = 0;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_brush = Qt::white;
    QColor m_pen = Qt::black;
};

} // namespace toolkit
