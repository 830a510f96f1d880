#include "FontLists.h"

#include <QComboBox>
#include <QFontDatabase>

void LoadFontList(QComboBox *fontName, QComboBox *fontSize)
{
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    fontName->clear();
    fontName->addItems(families);
    fontSize->clear();
    for (int size = 5; size <= 72; ++size)
        fontSize->addItem(QString::number(size));
    fontName->setCurrentText(QStringLiteral("Tahoma"));
    fontSize->setCurrentText(QStringLiteral("9"));
}
