// The test program's own version record, read back by the module-version test.
#include "platform/version_record.h"

CORVANE_VERSION_RECORD(3, 1, 4, 15)
