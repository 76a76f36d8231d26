// The multi-page TIFF of one document: opened on the first band, one directory per page, the
// rows of each band appended to the current page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct tiff TIFF;

namespace exit32 {

class PageWriter {
public:
    PageWriter() = default;
    PageWriter(const PageWriter &) = delete;
    PageWriter &operator=(const PageWriter &) = delete;
    ~PageWriter();

    // A fresh document: closes a file left open and forgets every failure.
    void startDocument();
    // A fresh page: its tags are set again by its first band and its rows counted from 0.
    void startPage();

    // Creates (or replaces) the file; false when it cannot be created (a message was logged).
    bool open(const std::string &path);

    // Adds a band to the current page; a last band (more false) completes the page. Returns 0,
    // or -2 on the page's last band when any band of the page failed or was refused.
    int addBand(const void *bits, int32_t rows, int32_t width, int bitsPerPixel, int resolution,
                bool more);

    // Closes the file; false when the data still buffered could not be written.
    bool close();

    // Whether the document lost anything: the file could not be opened for a band, a row or a
    // page could not be written, or a band was refused.
    bool documentFailed() const { return documentFailed_; }
    void setDocumentFailed() { documentFailed_ = true; }
    // Whether the file was created during this document (it is not created twice: after a
    // failed write the rest of the document is dropped).
    bool wasOpened() const { return wasOpened_; }

private:
    bool acceptBand(const void *bits, int32_t rows, int32_t width, int bitsPerPixel,
                    int64_t &stride) const;
    void setPageTags(int32_t rows, int32_t width, int bitsPerPixel, int resolution);
    bool writeRows(const unsigned char *bits, int32_t rows, int64_t stride, bool invert);
    void abandon();

    TIFF *tiff_ = nullptr;
    std::string path_;
    bool wasOpened_ = false;
    bool documentFailed_ = false;
    bool tagsPending_ = true;
    bool pageFailed_ = false;
    int64_t rowsWritten_ = 0;
    int32_t pageWidth_ = 0;
    int pageBitsPerPixel_ = 0;
    std::vector<unsigned char> row_;
};

} // namespace exit32
