/*
 * Splits the raw tip bytes into lines before decoding, so that each line gets its own encoding,
 * and keeps the start-up choice in the user's settings. The check box state and the start-up
 * decision both rest on one numeric test of the stored text, so they cannot disagree.
 */
#include "Tips.h"

#include "TextCodec.h"
#include "modRegistry.h"

#include <QSettings>

namespace Tips {

namespace {

const QString kLoadTips = QStringLiteral("Startup/LoadTips");

QSettings userSettings()
{
    // $XDG_CONFIG_HOME/Quillora/Quillora.conf
    return QSettings(QStringLiteral("Quillora"), QStringLiteral("Quillora"));
}

QString tipText(const QByteArray &line)
{
    QString text = TextCodec::decode(line).text;
    text.remove(QChar(u'\0'));
    return text;
}

} // namespace

QStringList ReadTipLines(const QByteArray &bytes)
{
    QStringList tips;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    // The bytes a, CR, LF, b, CR give two tips: after the last CR start equals n, so a closing
    // line end adds no empty tip.
    while (start < n) {
        qsizetype cr = bytes.indexOf('\r', start);
        if (cr < 0) {
            tips.append(tipText(bytes.mid(start)));
            break;
        }
        tips.append(tipText(bytes.mid(start, cr - start)));
        start = cr + 1;
        if (start < n && bytes.at(start) == '\n')
            ++start;
    }
    return tips;
}

QString LoadTipsSetting()
{
    return userSettings().value(kLoadTips).toString();
}

int LoadTipsAsNumber()
{
    bool ok = false;
    const double value = LoadTipsSetting().trimmed().toDouble(&ok);
    // " 0 " and "0.0" give 0; an empty text fails to convert and gives 1.
    return ok && value == 0.0 ? 0 : 1;
}

bool ShowTipsAtStartup()
{
    return LoadTipsAsNumber() != 0;
}

void StoreTipsChoice(const QString &value)
{
    modRegistry::SetStringValue(modRegistry::Root::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Quillora\\Settings"),
                                QStringLiteral("Show Tips at Startup"), value);
    QSettings settings = userSettings();
    settings.setValue(kLoadTips, value);
    settings.sync();
}

} // namespace Tips
