#pragma once

#include <QWidget>

// The ruler under the toolbars: a fixed picture of a ruler in centimetres that nothing changes.
class Ruler : public QWidget
{
    Q_OBJECT

public:
    explicit Ruler(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
