/*
 * Compares three macro tables, the file's, the last known one and the one in use, to tell another
 * program's change from the utility's own and to decide which wins. Unsaved edits show as a
 * difference between the table in use and the known one.
 */
#include "core/session/stored_macro_watch.h"

#include "core/macro/macro_file.h"

#include <algorithm>
#include <cstring>

namespace {

// The counts are compared first, so memcmp covers only records that both tables hold; whatever
// lies past the count is ignored.
bool SameMacros(const MacroTable& a, int aCount, const MacroTable& b, int bCount)
{
    return aCount == bCount &&
           std::memcmp(a.data(), b.data(), sizeof(MacroRecord) * size_t(aCount)) == 0;
}

int UserMacroCount()
{
    return std::clamp<int>(g_macroCount, 0, MAX_USER_MACROS);
}

} // namespace

void StoredMacroWatch::Remember(const std::string& path)
{
    m_path = path;
    m_knownCount = UserMacroCount();
    std::copy_n(g_macros.begin(), m_knownCount, m_known.begin());
}

StoredChange StoredMacroWatch::FollowChange(const std::string& path)
{
    if (path != m_path)
        Remember(path);
    MacroTable stored{};
    int storedCount = 0;
    if (!ReadWholeUserMacros(path, stored, storedCount))
        return StoredChange::None;
    const int modelCount = UserMacroCount();
    StoredChange change = StoredChange::Take;
    if (SameMacros(stored, storedCount, m_known, m_knownCount) ||
        SameMacros(stored, storedCount, g_macros, modelCount))
        change = StoredChange::None;
    else if (g_recording != 0 || !SameMacros(g_macros, modelCount, m_known, m_knownCount))
        change = StoredChange::Overridden;
    m_known = stored;
    m_knownCount = storedCount;
    if (change == StoredChange::Take) {
        TakeUserMacroTable(stored, storedCount);
        // The new table may end before the selection: with 3 macros, selection 7 becomes 2, and
        // with none it becomes 0.
        g_currentMacro = std::clamp<int>(g_currentMacro, 0, std::max(storedCount - 1, 0));
    }
    return change;
}
