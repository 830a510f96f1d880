#pragma once

#include <QDateTime>
#include <QDialog>
#include <functional>

class DocumentSource;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Time and Date: thirteen ready-made texts of the moment the dialog opened, and a custom pattern whose
// sample follows every change. Insert and Insert Custom Format insert and close; a double-click on a
// ready-made text inserts it and keeps the dialog open.
class frmTimeDate : public QDialog
{
    Q_OBJECT

public:
    // The clock gives the current date and time; tests hand in a fixed one.
    using Clock = std::function<QDateTime()>;
    frmTimeDate(QWidget *parent, const DocumentSource &documents, Clock clock = {});

    QListWidget *lstDates;
    QPushButton *cmdInsert;
    QPushButton *cmdClose;
    QLabel *lblSample;
    QLineEdit *txtCustom;
    QPushButton *cmdInsCusFor;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshSample();
    void insertAndClose(const QString &text);

    const DocumentSource &m_documents;
    Clock m_clock;
};
