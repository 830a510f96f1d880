#pragma once

#include <QtGlobal>

// Whether the text of a file can be opened in the memory the machine has free, judged before the file is
// read and again once its line breaks are counted, so that a file too large is refused (error 7) instead
// of filling the memory and the swap.
namespace MemoryBudget {

// What a document needs, measured with the rich text control (bench_richtextbox, BM_LoadMemoryByShape):
// while a file of long lines loads, its decoded text and the document's own copy of it, which grows as
// the slices of the text go in, take up to 7 bytes per byte of the file at their peak (5.3 once laid
// out); each paragraph adds its block and, once shown, its layout, up to 600 bytes for a short line
// (about 200 for one laid out in the background only, which keeps no layout). Both are rounded up.
constexpr qint64 kBytesPerByte = 8;
constexpr qint64 kBytesPerLine = 640;

// The memory a file of that size and that many line breaks needs when opened.
qint64 need(qint64 fileBytes, qint64 lineBreaks);

// MemAvailable of /proc/meminfo in bytes, or -1 when unknown (then nothing is refused).
qint64 available();

// Throws AppError 7 with the file's size in its text when need(fileBytes, lineBreaks), less the bytes the
// caller holds already for it, is more than is available.
void ensureRoom(qint64 fileBytes, qint64 lineBreaks, qint64 held = 0);

// Fixes the heap's thresholds where glibc starts them (blocks of 128 KiB and more get their own mapping,
// and 128 KiB free at a heap's top go back), at the start of the process: glibc raises them as large
// blocks are freed, up to 32 MiB and 64 MiB, after which a large file's decoded text and the document's
// growing arrays come from the heaps, where what they leave free stays, at the top of a worker thread's
// heap even through returnFreed() (a 10 MB text after a 200 MB one held 6 MiB per MB instead of 3.4).
void fixHeapThresholds();

// Below this size a load frees too little to give back (see returnFreed).
constexpr qint64 kReturnFreedBytes = 1024 * 1024;

// Gives the free memory of the heap back to the system, on a thread of the pool (it takes some 10 ms
// after a load of 10 MB, 20-40 ms after 50 MB): what a large load freed (the file's bytes, its decoded
// text, the slices the document was built from, on the calling thread and on the workers') stays in the
// process otherwise, up to 6 MiB per MB of a text file.
void returnFreed();
// The same at once, on the calling thread: for a worker that has just built a large document that no
// other thread uses yet. Trimmed from the pool once the UI thread has it, the heap the worker built it
// in is held while it is trimmed, and the UI thread with it, as it frees what the worker allocated
// (half a second after 200 MB of short lines).
void returnFreedHere();

// For tests: the figure available() gives instead of the system's; a negative one gives the system's again.
void setAvailableForTesting(qint64 bytes);

} // namespace MemoryBudget
