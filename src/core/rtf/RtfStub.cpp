#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include "AppError.h"

// Placeholder until the RTF codec lands: rich text cannot be read or written yet.
namespace rtf {

void read(const QByteArray &, QTextDocument *)
{
    throw AppError(AppError::InvalidFileFormat);
}

QByteArray write(const QTextDocument *)
{
    throw AppError(AppError::InvalidFileFormat);
}

} // namespace rtf
