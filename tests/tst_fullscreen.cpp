#include "EditorFixture.h"

#include <QtTest>

class TstFullScreen : public QObject, public EditorFixture
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { stop(); }
};

QUILLORA_TEST_MAIN_WITH(QApplication, TstFullScreen)
#include "tst_fullscreen.moc"
