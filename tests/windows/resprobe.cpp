// Reads the resources of an executable the way Windows' own tools do and
// prints them as key=value lines for resources.sh:
//   resprobe FILE.exe
// The version block through the version API (the fixed numbers and the
// strings of its first translation), the icon through the shell (what
// Explorer and shortcuts show) and the sizes in its icon group, and what the
// embedded application manifest asks for. Exit code 1 if the file has no
// version block or cannot be loaded.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const VersionStrings[] = {"ProductName",    "FileDescription", "FileVersion",
                                      "ProductVersion", "LegalCopyright",  "CompanyName",
                                      "InternalName",   "OriginalFilename"};

std::string dotted(DWORD high, DWORD low) {
    char text[64];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(high)),
                  static_cast<unsigned long>(LOWORD(high)), static_cast<unsigned long>(HIWORD(low)),
                  static_cast<unsigned long>(LOWORD(low)));
    return text;
}

bool printVersion(const char* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0) {
        std::printf("versioninfo=0\n");
        return false;
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path, 0, size, block.data())) {
        std::printf("versioninfo=0\n");
        return false;
    }
    std::printf("versioninfo=1\n");
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    if (VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        std::printf("fixed.file=%s\n",
                    dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str());
        std::printf("fixed.product=%s\n",
                    dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str());
        std::printf("fixed.type=%lu\n", static_cast<unsigned long>(fixed->dwFileType));
    }
    WORD* translation = NULL;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < 4) {
        std::printf("translation=none\n");
        return true;
    }
    char language[16];
    std::snprintf(language, sizeof language, "%04x%04x", translation[0], translation[1]);
    std::printf("translation=%s\n", language);
    for (const char* name : VersionStrings) {
        const std::string key = std::string("\\StringFileInfo\\") + language + "\\" + name;
        char* value = NULL;
        if (VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) &&
            value) {
            std::printf("%s=%s\n", name, value);
        }
    }
    return true;
}

// Width x height of an icon handle's colour bitmap.
std::string iconSize(HICON icon) {
    ICONINFO info;
    std::memset(&info, 0, sizeof info);
    if (!GetIconInfo(icon, &info)) {
        return "?";
    }
    BITMAP bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    const LONG height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
    if (info.hbmColor) {
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask) {
        DeleteObject(info.hbmMask);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%ldx%ld", bitmap.bmWidth, height);
    return text;
}

void printShellIcons(const char* path) {
    const UINT count = ExtractIconExA(path, -1, NULL, NULL, 0);
    std::printf("icons=%u\n", count);
    HICON large = NULL;
    HICON small = NULL;
    if (count > 0 && ExtractIconExA(path, 0, &large, &small, 1) > 0) {
        std::printf("icon.large=%s\n", large ? iconSize(large).c_str() : "none");
        std::printf("icon.small=%s\n", small ? iconSize(small).c_str() : "none");
    }
    if (large) {
        DestroyIcon(large);
    }
    if (small) {
        DestroyIcon(small);
    }
}

BOOL CALLBACK takeFirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
    *reinterpret_cast<LPSTR*>(found) = name;
    return FALSE; // the first group is the one that counts
}

const unsigned char* resourceData(HMODULE module, LPCSTR name, LPCSTR type, DWORD& size) {
    HRSRC resource = FindResourceA(module, name, type);
    if (!resource) {
        return NULL;
    }
    HGLOBAL loaded = LoadResource(module, resource);
    size = SizeofResource(module, resource);
    return loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : NULL;
}

// The images listed by the first icon group: 14-byte entries after a 6-byte
// header, a width byte of 0 meaning 256.
void printIconGroup(HMODULE module) {
    LPSTR group = NULL;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(14), takeFirstName,
                       reinterpret_cast<LONG_PTR>(&group));
    DWORD size = 0;
    const unsigned char* data = group ? resourceData(module, group, MAKEINTRESOURCEA(14), size) : 0;
    if (!data || size < 6) {
        std::printf("icongroup=none\n");
        return;
    }
    const int count = data[4] | data[5] << 8;
    std::string sizes;
    for (int i = 0; i < count && 6u + 14u * (i + 1) <= size; ++i) {
        const unsigned char* entry = data + 6 + 14 * i;
        const int width = entry[0] == 0 ? 256 : entry[0];
        const int height = entry[1] == 0 ? 256 : entry[1];
        sizes += (sizes.empty() ? "" : ",") + std::to_string(width) + "x" + std::to_string(height);
    }
    std::printf("icongroup=%s\n", sizes.c_str());
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

size_t occurrences(const std::string& text, const char* part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The manifest the loader reads when the process starts (resource 1 of type 24).
void printManifest(HMODULE module) {
    DWORD size = 0;
    const unsigned char* data =
        resourceData(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24), size);
    if (!data) {
        std::printf("manifest=none\n");
        return;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::printf("manifest=1\n");
    const bool controls = contains(text, "name=\"Microsoft.Windows.Common-Controls\"") &&
                          contains(text, "version=\"6.0.0.0\"");
    std::printf("manifest.commoncontrols6=%d\n", controls ? 1 : 0);
    std::printf("manifest.supportedos=%u\n",
                static_cast<unsigned>(occurrences(text, "<supportedOS ")));
    std::printf("manifest.win10=%d\n",
                contains(text, "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") ? 1 : 0);
    std::printf("manifest.dpiaware=%d\n",
                contains(text, "dpiAware") || contains(text, "dpiAwareness") ? 1 : 0);
    std::printf("manifest.asinvoker=%d\n", contains(text, "level=\"asInvoker\"") ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: resprobe FILE.exe\n");
        return 2;
    }
    const char* path = argv[1];
    const bool version = printVersion(path);
    printShellIcons(path);
    // As data: the file need not be of this process's word size.
    HMODULE module = LoadLibraryExA(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        std::printf("loaded=0\n");
        return 1;
    }
    printIconGroup(module);
    printManifest(module);
    FreeLibrary(module);
    std::fflush(stdout);
    return version ? 0 : 1;
}
