// Texts the check reports (one per marked line) and texts it leaves alone. "A comment" is not code.
void planted(QWidget *w, QLabel *label, QAction *act)
{
    label->setText(QStringLiteral("Bare caption"));                      // reported
    w->setWindowTitle("Plain title");                                      // reported
    act->setToolTip(QLatin1String("Tooltip"));                           // reported
    ShowMessageBox(w, tr("Translated text"), QStringLiteral("Title"), 1, -1); // reported: the title
    throw AppError(AppError::BadFileName, QStringLiteral("Bad name: ") + name); // reported
    label->setText(on ? QStringLiteral("on") : tr("off"));                // reported: "on"
    auto *b = new QPushButton(QString::fromUtf8("&Go"), w);              // reported

    label->setText(tr("Translated"));
    label->setText(QCoreApplication::translate("Context", "Translated"));
    label->setText(tr("Part one") + QStringLiteral(": ") + path + QStringLiteral("\r\n"));
    act->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    auto *c = makeButton(w, "cmdOk", tr("&OK"));
    label->setObjectName(QStringLiteral("lblName"));
    w->addAction(QIcon::fromTheme(QStringLiteral("view-restore")), tr("Close"));
    label->setText(QString::number(3)); // label->setText(QStringLiteral("in a comment"));
    label->setText(text(row.caption));
    const char c = '"'; label->setText(tr("After a quote character"));
}
