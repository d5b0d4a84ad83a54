// Report descriptors come from the device (sysfs) or a virtual mouse's hello.
#include "core/platform/hid/hid_descriptor.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto info = ParseHidDescriptor(data, size);
    if (info) {
        for (const HidCollectionInfo& collection : info->collections) {
            // Every input report ID named must be one a report can carry.
            for (uint8_t id : collection.inputReportIds)
                if ((id == 0) == info->usesReportIds)
                    std::abort();
        }
    }
    return 0;
}
