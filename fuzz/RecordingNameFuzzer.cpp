// libFuzzer target for file names: any bytes, as a name the file system could hold, go
// through the conversion to text and back, the recorder's name rule and the printable form
// that the command line prints. The name must come back to exactly its bytes, and its
// printable form must hold printing characters only. Built and run by scripts/fuzz.sh.
#include "files/FileNames.h"
#include "files/PrintableName.h"
#include "recordings/RecordingName.h"

#include <QList>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString name = FileNames::fromLocal(bytes);
    if (FileNames::toLocal(name) != bytes)
        std::abort();
    if (const std::optional<recordings::RecordingName> parsed = recordings::parse(name)) {
        if (!parsed->clockTime().isValid() || parsed->recordingHour().hour != parsed->hour)
            std::abort();
    }
    for (const char32_t character : FileNames::printableName(name).toUcs4())
        if (!QChar::isPrint(character))
            std::abort();
    return 0;
}
