#pragma once

#include <QtGlobal>

// Whether the text of a file can be opened in the memory the machine has free, judged before the file is
// read and again once its line breaks are counted, so that a file too large is refused (error 7) instead
// of filling the memory and the swap.
namespace MemoryBudget {

// What a document needs, measured with the rich text control (bench_richtextbox, BM_LoadMemoryByShape):
// while a file of long lines loads, its decoded text and the document's own copy of it, which grows as
// the slices of the text go in, take up to 7 bytes per byte of the file at their peak (5.3 once laid
// out); each paragraph adds its block and, once laid out, its layout, up to 600 bytes for a short line.
// Both are rounded up.
constexpr qint64 kBytesPerByte = 8;
constexpr qint64 kBytesPerLine = 640;

// The memory a file of that size and that many line breaks needs when opened.
qint64 need(qint64 fileBytes, qint64 lineBreaks);

// MemAvailable of /proc/meminfo in bytes, or -1 when unknown (then nothing is refused).
qint64 available();

// Throws AppError 7 with the file's size in its text when need(fileBytes, lineBreaks), less the bytes the
// caller holds already for it, is more than is available.
void ensureRoom(qint64 fileBytes, qint64 lineBreaks, qint64 held = 0);

// For tests: the figure available() gives instead of the system's; a negative one gives the system's again.
void setAvailableForTesting(qint64 bytes);

} // namespace MemoryBudget
