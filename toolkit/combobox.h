// A drop-down list: the user picks one of its entries and cannot type a new one.
#pragma once

#include <QComboBox>
#include <QElapsedTimer>

namespace toolkit {

class ComboBox : public QComboBox
{
  public:
    explicit ComboBox(QWidget* parent = nullptr);

    // Typing in the open list moves to the first entry that starts with the letters typed in
    // quick succession, regardless of case; a single letter typed again moves on to the next
    // such entry. When the letters make up an entry's whole name, the list closes and that
    // entry is picked, as a click on it picks it: `activated` is raised.

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool typeAhead(const QString& text);

    QString m_typed;
    QElapsedTimer m_sinceTyped;
};

} // namespace toolkit
