#include "FontLists.h"

#include "RichTextBox.h"
#include "modRegistry.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>

#include <algorithm>
#include <memory>

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Quillora\\Settings");

void store(const char *name, const QString &value)
{
    modRegistry::SetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, kSettingsKey, QLatin1String(name), value);
}

} // namespace

void LoadFontList(QComboBox *cboFontName, QComboBox *cboFontSize)
{
    // Sorted as the list box sorts: without regard to case, then by case so that the order is fixed.
    QStringList families = QFontDatabase::families();
    std::sort(families.begin(), families.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    cboFontName->clear();
    cboFontName->addItems(families);
    cboFontSize->clear();
    for (int size = 5; size <= 72; ++size)
        cboFontSize->addItem(QString::number(size));
    cboFontName->setCurrentText(QStringLiteral("Tahoma"));
    cboFontSize->setCurrentText(QStringLiteral("9"));
}

FontLists::FontLists(QComboBox *cboFontName, QComboBox *cboFontSize, QObject *parent) : QObject(parent)
{
    watch(cboFontName, &FontLists::fontNamePicked);
    watch(cboFontSize, &FontLists::fontSizePicked);
}

void FontLists::watch(QComboBox *box, void (FontLists::*picked)(const QString &))
{
    // An editable box also reports as chosen a typed text that matches an entry, when its field takes
    // Enter or loses the focus. Its field is replaced by one whose end of editing is seen both before
    // and after the box's own handling, so that such a report is told apart from a pick.
    auto *field = new QLineEdit(box);
    auto typing = std::make_shared<bool>(false);
    connect(field, &QLineEdit::editingFinished, this, [typing] { *typing = true; });
    box->setLineEdit(field);
    connect(field, &QLineEdit::editingFinished, this, [typing] { *typing = false; });
    box->setInsertPolicy(QComboBox::NoInsert);
    connect(box, &QComboBox::activated, this, [this, box, picked, typing](int) {
        if (!*typing)
            Q_EMIT(this->*picked)(box->currentText());
    });
}

void PickFontName(RichTextBox *text, const QString &name)
{
    if (text) {
        text->setSelFontName(name);
        text->setFocus(Qt::OtherFocusReason);
    }
    store("Font Name", name);
}

void PickFontSize(RichTextBox *text, const QString &size)
{
    bool isNumber = false;
    const double points = size.trimmed().toDouble(&isNumber);
    if (text && isNumber && points > 0) {
        text->setSelFontSize(points);
        text->setFocus(Qt::OtherFocusReason);
    }
    store("Font Size", size);
}
