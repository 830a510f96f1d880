#include "FontLists.h"

#include "frmMDI.h"

#include <QComboBox>
#include <QFontDatabase>

void LoadFontList(frmMDI &mdi)
{
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    mdi.cboFontName->clear();
    mdi.cboFontName->addItems(families);
    mdi.cboFontSize->clear();
    for (int size = 5; size <= 72; ++size)
        mdi.cboFontSize->addItem(QString::number(size));
    mdi.cboFontName->setCurrentText(QStringLiteral("Tahoma"));
    mdi.cboFontSize->setCurrentText(QStringLiteral("9"));
}
