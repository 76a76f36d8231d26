// vCard files of the personal address book.
#include "outlookconnect.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input bytes are wrapped in a non-owning view, not copied, so the reader works on the
    // fuzzer's own buffer.
    const VCardReadResult result =
        TOutlookConnect::ReadVCards(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), 50);
    for (const TOutlookContact &contact : result.contacts) {
        // Results are discarded; these calls only exercise the derived name and number logic on
        // every parsed contact.
        contact.DisplayName();
        contact.Numbers();
    }
    return 0;
}
