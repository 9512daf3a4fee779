/*
 * Turns a container tree into text by recursion: writeValue appends each value to the string
 * behind m_output and calls itself for elements and members, while m_indent holds one tab per open
 * level. saveToString sets up both, so the private writers may run only inside it, and one writer
 * serves one job at a time. saveToFile builds the whole text in memory before it opens the file.
 */
#include "KyJsonWriter.h"

#include "KyBase64.h"
#include "KyFile.h"
#include "KyJsonContainer.h"

#include <charconv>
#include <cstring>

void KyJsonWriter::saveToString(const KyJsonContainer& container, std::string& out) {
    out.clear();
    m_indent.clear();
    m_output = &out;
    writeValue(container);
    m_output = nullptr;
}

bool KyJsonWriter::saveToFile(const KyJsonContainer& container, const std::string& path) {
    std::string text;
    saveToString(container, text);
    KyFile* file = KyFile::instance();
    KyFileHandle* handle = file ? file->open(path, KyFile::kModeWrite) : nullptr;
    if (!handle) return false;
    static const uint8_t kBom[3] = {0xEF, 0xBB, 0xBF};
    bool ok = file->write(handle, kBom, 3) == 3;
    // The call stands before "&& ok" so that it runs even after a failed mark; likewise close
    // below always runs and the handle is not leaked.
    ok = file->write(handle, text.data(), int32_t(text.size())) == int32_t(text.size()) && ok;
    return file->close(handle) && ok;
}

// A non-empty array or an object at the top level also starts with a break, so default output then
// begins with "\n".
void KyJsonWriter::writeBreak() {
    if (m_compact) return;
    m_output->push_back('\n');
    m_output->append(m_indent);
}

void KyJsonWriter::writeString(const char* text) {
    std::string& out = *m_output;
    out.push_back('"');
    for (const char* p = text; *p; ++p) {
        // Copies runs of plain bytes in one go: for a"b it appends a, then \", then b. The
        // unsigned cast keeps UTF-8 bytes from 0x80 up in the run, where a signed char would
        // compare below 0x20.
        const char* plain = p;
        while (*plain && *plain != '"' && *plain != '\\' && (unsigned char)(*plain) >= 0x20) ++plain;
        out.append(p, size_t(plain - p));
        p = plain;
        // Leaves before ++p could step past the terminator.
        if (!*p) break;
        switch (*p) {
        case '\b': out.append("\\b"); break;
        case '\t': out.append("\\t"); break;
        case '\n': out.append("\\n"); break;
        case '\f': out.append("\\f"); break;
        case '\r': out.append("\\r"); break;
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        default: out.push_back(*p); break;  // other control bytes go out as they are
        }
    }
    out.push_back('"');
}

void KyJsonWriter::writeValue(const KyJsonContainer& value) {
    std::string& out = *m_output;
    char number[64];
    switch (value.getType()) {
    case KyJsonContainer::kNull: out.append("null"); break;
    case KyJsonContainer::kInt: {
        // to_chars writes no terminator, so the text ends at r.ptr.
        auto r = std::to_chars(number, number + sizeof(number), value.asInt());
        out.append(number, r.ptr);
        break;
    }
    case KyJsonContainer::kInt64: {
        auto r = std::to_chars(number, number + sizeof(number), value.asInt64());
        out.append(number, r.ptr);
        break;
    }
    case KyJsonContainer::kFloat: {
        // As "%.7g" in the "C" locale, whatever locale the process runs in.
        auto r = std::to_chars(number, number + sizeof(number), value.asFloat(), std::chars_format::general, 7);
        // Negative zero is written as "0"; the length test alone would also catch "-5".
        if (r.ptr - number == 2 && number[0] == '-' && number[1] == '0') out.push_back('0');
        else out.append(number, r.ptr);
        break;
    }
    case KyJsonContainer::kBool: out.append(value.asBool() ? "true" : "false"); break;
    case KyJsonContainer::kString: writeString(value.asCString()); break;
    case KyJsonContainer::kBinary: {
        const uint8_t* data = nullptr;
        int size = 0;
        value.getValue(data, size);
        out.append("{\"Base64\" : \"");
        KyBase64::encode(data, size, out);
        out.append("\"}");
        break;
    }
    case KyJsonContainer::kArray: {
        const KyJsonContainer::Array& elements = *value.getArray();
        if (elements.empty()) {
            out.append("[]");
            break;
        }
        writeBreak();
        out.push_back('[');
        m_indent.push_back('\t');
        for (size_t i = 0; i < elements.size(); ++i) {
            const uint32_t type = elements[i].getType();
            // Nested arrays and objects make their own break before the bracket, so a second one
            // here would leave an empty line. An empty array makes none and stays on the current
            // line.
            if (type != KyJsonContainer::kArray && type != KyJsonContainer::kObject) writeBreak();
            writeValue(elements[i]);
            if (i + 1 < elements.size()) out.push_back(',');
        }
        // Dropped before the break so that the closing bracket lines up with the opening one.
        m_indent.pop_back();
        writeBreak();
        out.push_back(']');
        break;
    }
    case KyJsonContainer::kObject: {
        std::vector<const char*> keys;
        value.getMemberKeys(keys);
        // Unlike arrays, an empty object has no short form: in the default layout its braces go on
        // two lines.
        writeBreak();
        out.push_back('{');
        m_indent.push_back('\t');
        for (size_t i = 0; i < keys.size(); ++i) {
            writeBreak();
            writeString(keys[i]);
            out.append(m_compact ? ":" : " : ");
            writeValue(value[keys[i]]);
            if (i + 1 < keys.size()) out.push_back(',');
        }
        m_indent.pop_back();
        writeBreak();
        out.push_back('}');
        break;
    }
    default: break;
    }
}
