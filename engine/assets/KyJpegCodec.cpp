#include "KyJpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The standard error manager, with a fatal exit that returns to the decoder
// instead of ending the process. Truncated data (libjpeg's premature-end
// warning) is treated as fatal too: it would otherwise decode as grey.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

[[noreturn]] void onFatal(j_common_ptr info) {
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) onFatal(info);
    // Other warnings and trace messages are not reported.
}

}  // namespace

bool KyJpegCodec::decodeJpeg(const uint8_t* data, int64_t size, KyArray<uint8_t>& rgb, int32_t* width,
                             int32_t* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!data || size <= 0 || size > 0xffffffffll) return false;

    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onFatal;
    errors.base.emit_message = onMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (int64_t(info.image_width) * info.image_height > kMaxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    const int64_t outWidth = info.output_width, outHeight = info.output_height;
    if ((components != 1 && components != 3) || outWidth * outHeight > kMaxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    rgb.resize(int32_t(outWidth * outHeight * 3));
    if (width) *width = int32_t(outWidth);
    if (height) *height = int32_t(outHeight);
    // From libjpeg's image pool, so a fatal exit frees it with the decoder.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               JDIMENSION(outWidth * components), 1);
    while (info.output_scanline < info.output_height) {
        const int64_t y = info.output_scanline;
        if (jpeg_read_scanlines(&info, row, 1) != 1) break;
        uint8_t* out = rgb.data() + y * outWidth * 3;
        if (components == 3) {
            std::memcpy(out, row[0], size_t(outWidth) * 3);
        } else {
            for (int64_t x = 0; x < outWidth; ++x) out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = row[0][x];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}
