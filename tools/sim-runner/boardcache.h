// This board's distribution kept between runs of the runner, one file per
// frame-time list and generator, so that a run whose distribution was
// computed before costs nothing more than the run. A file is never trusted
// as it is: it must be whole (a checksum), be for this version, list and
// generator, hold sensible shares, and a few drop positions followed again
// here must fly exactly as it says; otherwise it is computed afresh and the
// file replaced. Written to a temporary beside it and renamed over it, so
// that a reader, or another runner writing the same file, never sees half.
#pragma once

#include "boardshares.h"

#include <string>
#include <vector>

// $XDG_CACHE_HOME/pegdrop, else $HOME/.cache/pegdrop; on Windows
// %LOCALAPPDATA%\pegdrop\cache; "" where there is none (the web build, none
// of those variables set). useBoardCacheFolder() replaces it for this process
// ("": no cache).
std::string boardCacheFolder();
void useBoardCacheFolder(const std::string& folder);
void useBoardCacheFolderOfEnvironment(); // undoes useBoardCacheFolder

// The file of a list and generator in the folder.
std::string boardCachePath(const std::string& folder, const std::vector<uint32_t>& frameTimes,
                           Generator generator);

// The kept distribution, checked as above; false (with the reason) when
// there is none or it does not hold up.
bool readBoardCache(const std::string& folder, const std::vector<uint32_t>& frameTimes,
                    Generator generator, BoardShares& board, std::string& why);
// Keeps an available, complete distribution; false when it could not be
// written (the folder is made when missing).
bool writeBoardCache(const std::string& folder, const std::vector<uint32_t>& frameTimes,
                     Generator generator, const BoardShares& board);

// Any file of the cache, sealed with a checksum of its body: written to a
// temporary in `folder` renamed over `name`, read back only when whole.
// `name` from sealedFileName: the prefix and a hash of what it is for.
std::string sealedFileName(const std::string& prefix, const std::string& key);
// The body and the line of its checksum: a sealed file's whole text.
std::string sealedText(const std::string& body);
bool writeSealedFile(const std::string& folder, const std::string& name, const std::string& body);
bool readSealedFile(const std::string& folder, const std::string& name, std::string& body,
                    std::string& why);
