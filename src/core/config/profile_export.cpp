#include "core/config/profile_export.h"

#include "core/config/profile_store.h"
#include "core/model/settings_model.h"

FileStatus ExportProfile(const std::string& path)
{
    return SaveProfile(path, PROFILE_EXCHANGE);
}
