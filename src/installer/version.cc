// The installer's own file version, carried as a version record that the file-version functions
// read back (start-up reports it as installer_version).
#include "platform/version_record.h"

CORVANE_VERSION_RECORD(1, 0, 0, 1)
