// The start header of a 7z archive: the signature, the format version, and a CRC over the location,
// size and CRC of the archive's header at its end. The 7z decoder checks that CRC before it trusts
// the location: an interrupted write leaves those bytes zeroed, and a reader that skipped the
// check would take the archive for an empty one and "succeed" without writing a single file.
//
// Thread: any.
#ifndef UI_INTERNAL_SEVEN_ZIP_START_HEADER_H_
#define UI_INTERNAL_SEVEN_ZIP_START_HEADER_H_

#include <string_view>

namespace install::internal {

// False only when the file starts with the 7z signature and its start header fails its CRC.
// Anything else (an unreadable file, another format, an executable with an appended archive) is
// left to the archive reader's own judgement.
bool StartHeaderCrcHolds(std::wstring_view archive);

}  // namespace install::internal

#endif  // UI_INTERNAL_SEVEN_ZIP_START_HEADER_H_
