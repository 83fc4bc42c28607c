// The resource table of a machine program: it carries no resources of its own.
#include "platform/resource_table.h"

namespace platform::internal {

namespace {
const EmbeddedResource kNoResources[] = {
    {nullptr, nullptr, nullptr, nullptr},
};
}  // namespace

const EmbeddedResource* EmbeddedResources() {
  return kNoResources;
}

}  // namespace platform::internal
