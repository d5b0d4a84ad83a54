// The texts of statuses as the user reads them, to compare with the literal messages.
#pragma once

#include "core/model/settings_model.h"
#include "core/platform/diag/status.h"

#include <string>
#include <vector>

inline std::vector<std::string> Texts(const std::vector<Status>& statuses, bool english = false)
{
    std::vector<std::string> texts;
    for (const Status& status : statuses)
        texts.push_back(StatusText(status, english));
    return texts;
}

// Keeps the text of each message told, in the interface language, and goes on.
inline TellUser CollectTexts(std::vector<std::string>& texts)
{
    return [&texts](const Status& status) {
        texts.push_back(StatusText(status, g_englishUi == 1));
        return true;
    };
}
