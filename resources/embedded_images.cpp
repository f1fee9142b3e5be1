/*
 * Links an image blob into the executable with an assembler .incbin placed between two global
 * labels. It also parses blobs of that layout into an ImageRegistry keyed by image name.
 * RegisterEmbeddedImages parses the linked copy, and RegisterImageFile parses a file read from
 * disk. A later image of the same name replaces an earlier one.
 */
#include "resources/embedded_images.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/utf8_path.h"
#include "texture/tga_image.h"

// The blob is assembled into the executable's read-only data as it stands. The
// statement ends back in .text, where the compiler starts a file and expects to
// be after it (Windows' assembler has no ".previous"). WebAssembly's data symbols
// need a data section of their own, a type and a size.
#if defined(__wasm__)
asm(".section .rodata.tessaravine_image_blob,\"\",@\n"
    ".p2align 4\n"
    ".globl tessaravine_image_blob\n"
    ".type tessaravine_image_blob,@object\n"
    "tessaravine_image_blob:\n"
    ".incbin \"" IMAGE_BLOB_PATH "\"\n"
    ".globl tessaravine_image_blob_end\n"
    ".type tessaravine_image_blob_end,@object\n"
    "tessaravine_image_blob_end:\n"
    ".size tessaravine_image_blob, tessaravine_image_blob_end - tessaravine_image_blob\n"
    ".size tessaravine_image_blob_end, 0\n"
    ".text\n");
#else
asm(".section .rodata\n"
    ".balign 16\n"
    ".global tessaravine_image_blob\n"
    "tessaravine_image_blob:\n"
    ".incbin \"" IMAGE_BLOB_PATH "\"\n"
    ".global tessaravine_image_blob_end\n"
    "tessaravine_image_blob_end:\n"
    ".text\n");
#endif

extern "C" const uint8_t tessaravine_image_blob[];
extern "C" const uint8_t tessaravine_image_blob_end[];

namespace {

// Little-endian read. The top byte is widened to uint32_t before the shift by 24, so it is not
// shifted as an int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

}  // namespace

int RegisterImageBlob(const uint8_t* blob, size_t size, ImageRegistry& registry) {
    // A blob shorter than its 12-byte header or with a different tag adds nothing.
    if (size < 12 || std::memcmp(blob, "TVIMAGES", 8) != 0) return 0;
    const uint32_t count = Le32(blob + 8);
    size_t pos = 12;
    int added = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // pos never exceeds size, so size - pos cannot wrap. A truncated record ends the loop and
        // keeps the images already added.
        if (size - pos < 36) break;
        // The name ends at the first zero byte, or after 32 bytes when it has none.
        const std::string name(reinterpret_cast<const char*>(blob + pos), strnlen(reinterpret_cast<const char*>(blob + pos), 32));
        const uint32_t bytes = Le32(blob + pos + 32);
        pos += 36;
        // The length is checked against the remaining bytes before anything is copied, so an
        // oversized count stops the loop.
        if (bytes > size - pos) break;
        const std::vector<uint8_t> file(blob + pos, blob + pos + bytes);
        pos += bytes;
        EmbeddedImage image;
        std::string error;
        // pos has already moved past this image, so a bad TGA skips only itself.
        if (!ParseTgaImage(file, image, error)) continue;
        registry.images[name] = std::move(image);
        ++added;
    }
    return added;
}

void RegisterEmbeddedImages(ImageRegistry& registry) {
    RegisterImageBlob(tessaravine_image_blob,
                      static_cast<size_t>(tessaravine_image_blob_end - tessaravine_image_blob), registry);
}

bool RegisterImageFile(const std::string& path, ImageRegistry& registry, std::string& error) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    // A file that cannot be opened counts as success and adds nothing.
    if (!in) return true;
    const std::vector<uint8_t> blob((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that opens but yields no image, even if it holds valid records, is reported as an
    // error.
    if (RegisterImageBlob(blob.data(), blob.size(), registry) > 0) return true;
    error = path + ": not an image file of this program (no image could be read from it)";
    return false;
}
