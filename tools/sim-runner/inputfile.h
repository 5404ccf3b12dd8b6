// The files --merge reads, line by line and within fixed limits, whatever
// they are: a regular file, a FIFO (waited on, with a line that says so, until
// a writer comes), a pipe or a device that never ends (read up to the limits,
// then refused).
#pragma once

#include <cstdint>
#include <string>

constexpr size_t InputLineLimit = size_t{16} << 20;    // 16 MiB
constexpr uint64_t InputFileLimit = uint64_t{4} << 30; // 4 GiB

class LineInput {
  public:
    LineInput() = default;
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;
    ~LineInput();

    // Opens `path` for reading; false with "cannot read PATH: reason" in error().
    bool open(const std::string& path);
    // Reads `text` instead, as if it were the file `name` (the fuzz target's way in).
    void openText(const std::string& name, const std::string& text);

    // The next line, without its line end ("\n" or "\r\n"); false at the end
    // of the file and on a failure, which error() then describes.
    bool next(std::string& line);

    const std::string& name() const { return name_; }
    size_t lineNumber() const { return number_; }
    const std::string& error() const { return error_; }

  private:
    bool fill();

    std::string name_;
    int fd_ = -1;
    std::string buffer_; // read and not yet taken, from at_ on
    size_t at_ = 0;
    uint64_t taken_ = 0; // bytes read so far
    bool ended_ = false;
    size_t number_ = 0;
    std::string error_;
};
