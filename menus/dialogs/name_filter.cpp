/*
 * Decodes the text into code points, drops those not allowed and encodes the rest again until the
 * limit is reached.
 */
#include "menus/dialogs/name_filter.h"

#include "engine/base/unicode.h"
#include "engine/ui/rich_text.h"

std::string FilterPlayerName(std::string_view text) {
    std::string kept;
    std::size_t count = 0;
    for (const std::uint32_t cp : engine::DecodeUtf8(text)) {
        const bool allowed = cp == '_' || cp == ' ' || cp == '-' || cp == '+' || engine::IsLetterOrDigit(cp);
        if (!allowed || cp == 0xFFFD) continue;
        // Counts kept code points, not bytes: ten two-byte letters fit and take 20 bytes.
        if (count == kMaxPlayerNameLength) break;
        engine::AppendUtf8(kept, cp);
        ++count;
    }
    return kept;
}
