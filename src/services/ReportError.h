#pragma once

#include "AppError.h"

#include <QString>
#include <utility>

class QWidget;

// Appends the failure to the error log and shows it in the error box over parent. An error numbered 0 is
// no error: nothing is written and nothing is shown.
void ReportError(QWidget *parent, const QString &source, const AppError &error);

// Runs a command routine; any failure it throws ends it and is reported under the routine's source name.
// Returns false when the routine failed.
template<typename F>
bool RunReported(QWidget *parent, const QString &source, F &&routine);

// The failure in flight as an AppError (used by RunReported).
AppError CurrentFailure();

template<typename F>
bool RunReported(QWidget *parent, const QString &source, F &&routine)
{
    try {
        std::forward<F>(routine)();
        return true;
    } catch (...) {
        ReportError(parent, source, CurrentFailure());
        return false;
    }
}
