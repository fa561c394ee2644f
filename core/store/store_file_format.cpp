/*
 * Converts a StoreDictionary to and from .NET's binary serialization records: one class object
 * whose Keys and Values members refer to two parallel string arrays. Encode writes a fixed layout
 * through Writer. Decode accepts a looser order: it first collects objects by id into Parsed, then
 * resolves the references and pairs keys with values by position. The reading helpers signal bad
 * input by throwing Failure, which Decode turns into an error text and an empty result.
 */
#include "core/store/store_file_format.h"

#include <map>
#include <stdexcept>

namespace store_file {

namespace {

// The byte that opens each record. The values are part of the file format, so renumbering them
// would make existing files unreadable.
enum Record : std::uint8_t {
    kHeader = 0,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySingleString = 17,
};

// Type codes of class members. They decide how much extra type information ReadClass has to step
// over for each member.
enum BinaryType : std::uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};

// Appends encoded values to out, with integers in little-endian order whatever the machine's own
// order is.
class Writer {
public:
    void Byte(std::uint8_t b) { out.push_back(b); }
    void Int32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // The UTF-8 or other bytes go out unchanged after a length in 7-bit groups, lowest first, the
    // high bit marking that more follow: length 300 becomes AC 02. An empty string still writes
    // one zero byte, hence do-while.
    void String(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            out.push_back(b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> out;
};

// Thrown by the reading code and caught in Decode. Other exceptions, such as a failed allocation,
// pass through Decode to its caller.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A cursor over bytes it does not own, checking the remaining length before each read. Copying a
// Reader copies its position, which gives a cheap way to look ahead.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : bytes(b) {}
    std::size_t Remaining() const { return bytes.size() - at; }
    std::uint8_t Byte() {
        if (at >= bytes.size()) throw Failure("unexpected end of data");
        return bytes[at++];
    }
    std::int32_t Int32() {
        if (Remaining() < 4) throw Failure("unexpected end of data");
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(bytes[at++]) << (8 * i);
        return static_cast<std::int32_t>(u);
    }
    std::string String() {
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            // Shifts 0, 7, 14, 21 and 28 allow five length bytes; a sixth is refused before it is
            // read.
            if (shift > 28) throw Failure("bad string length");
            const std::uint8_t b = Byte();
            n |= static_cast<std::uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        // Checked before the string is built, so a corrupt length neither reads past the data nor
        // causes a huge allocation.
        if (n > 0x7fffffffu || n > Remaining()) throw Failure("string past the end of data");
        std::string s(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return s;
    }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// One element or member value: a string object, a reference to an object, or null.
struct Slot {
    // The id counts only for Object and may name something that is defined later in the data, so
    // it is looked up after reading ends.
    enum Kind { Null, Object } kind = Null;
    std::int32_t id = 0;
};

struct StringArray {
    std::vector<Slot> elements;
};

// Objects gathered while reading, keyed by id. Strings and arrays share one id space, so an id
// found in one map must not be added to the other.
struct Parsed {
    std::map<std::int32_t, std::string> strings;
    std::map<std::int32_t, StringArray> arrays;
    std::map<std::string, Slot> members;  // of the root class record
    bool haveClass = false;
    std::size_t elements = 0;  // of every array read so far, null runs included

    // An array is kept when the class record, read first in every store, refers to it.
    bool Uses(std::int32_t id) const {
        // Before the class record the members are unknown, so an array cannot be ruled out yet.
        if (!haveClass) return true;
        for (const auto& [name, slot] : members) {
            if (slot.kind == Slot::Object && slot.id == id) return true;
        }
        return false;
    }
    void Count(std::size_t n) {
        // Comparing with what is left of the limit avoids adding n first, which could wrap;
        // elements stays within the limit, so the subtraction cannot wrap either.
        if (n > kMaxElements - elements) {
            throw Failure("more than " + std::to_string(kMaxElements) + " array elements in the file");
        }
        elements += n;
    }
};

void DefineString(Parsed& p, std::int32_t id, std::string value) {
    if (p.strings.count(id) || p.arrays.count(id)) throw Failure("object id defined twice");
    p.strings.emplace(id, std::move(value));
}

// Reads element records until the declared length is filled. An array that is not kept is still
// read in full, to move the reader past it and because its strings may be referenced from
// elsewhere.
void ReadArray(Reader& r, Parsed& p) {
    const std::int32_t id = r.Int32();
    const std::int32_t length = r.Int32();
    if (length < 0) throw Failure("negative array length");
    if (static_cast<std::size_t>(length) > kMaxArrayLength) throw Failure("array too long");
    if (p.strings.count(id) || p.arrays.count(id)) throw Failure("object id defined twice");
    const auto n = static_cast<std::size_t>(length);
    // Charged from the declared length before any element is read, since a null run can stand for
    // many elements in a few bytes.
    p.Count(n);
    const bool keep = p.Uses(id);
    StringArray array;
    // Other than in null runs, an element takes at least one byte, so a declared length of 1000
    // with 40 bytes left reserves only 40 slots.
    if (keep) array.elements.reserve(std::min(n, r.Remaining()));
    const auto add = [&](Slot slot, std::size_t count) {
        if (keep) array.elements.insert(array.elements.end(), count, slot);
    };
    // No step in the loop header, because a null run advances by several elements at once.
    for (std::size_t read = 0; read < n;) {
        const std::uint8_t type = r.Byte();
        switch (type) {
            case kBinaryObjectString: {
                const std::int32_t sid = r.Int32();
                DefineString(p, sid, r.String());
                add({Slot::Object, sid}, 1);
                ++read;
                break;
            }
            case kMemberReference:
                add({Slot::Object, r.Int32()}, 1);
                ++read;
                break;
            case kObjectNull:
                add({}, 1);
                ++read;
                break;
            case kObjectNullMultiple256:
            case kObjectNullMultiple: {
                const std::int64_t count = type == kObjectNullMultiple256 ? r.Byte() : r.Int32();
                // With 4 of 10 elements read, a run of 6 fits and a run of 7 fails. A run of zero
                // is accepted and adds nothing.
                if (count < 0 || static_cast<std::size_t>(count) > n - read) {
                    throw Failure("null run past the end of the array");
                }
                add({}, static_cast<std::size_t>(count));
                read += static_cast<std::size_t>(count);
                break;
            }
            default:
                throw Failure("unexpected record inside a string array");
        }
    }
    if (keep) p.arrays.emplace(id, std::move(array));
}

// Reads the names, then the type codes, then the extra type information, and last the values; each
// group is complete before the next begins, so the loops cannot be merged.
void ReadClass(Reader& r, Parsed& p) {
    if (p.haveClass) throw Failure("more than one class record");
    // Set before the values are read, because ReadArray on an inline array asks Uses, which
    // filters by member from here on.
    p.haveClass = true;
    r.Int32();   // object id
    r.String();  // class name: any, files carry the name of the library that wrote them
    const std::int32_t count = r.Int32();
    if (count < 0 || count > 64) throw Failure("bad member count");
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(r.String());
    std::vector<std::uint8_t> types;
    for (int i = 0; i < count; ++i)
        types.push_back(r.Byte());
    // The extra information is discarded; it is read only so that the reader lands on the library
    // id.
    for (std::uint8_t t : types) {
        switch (t) {
            case kPrimitive:
            case kPrimitiveArray:
                r.Byte();
                break;
            case kSystemClass:
                r.String();
                break;
            case kClass:
                r.String();
                r.Int32();
                break;
            case kString:
            case kObject:
            case kObjectArray:
            case kStringArray:
                break;
            default:
                throw Failure("bad member type");
        }
    }
    r.Int32();  // library id
    for (int i = 0; i < count; ++i) {
        if (types[i] == kPrimitive) throw Failure("unexpected primitive member");
        const std::uint8_t type = r.Byte();
        Slot slot;
        if (type == kMemberReference) {
            slot = {Slot::Object, r.Int32()};
        } else if (type == kObjectNull) {
            slot = {};
        } else if (type == kArraySingleString) {
            // An array written inline in place of its reference: the member refers to it before it is read.
            Reader peek = r;
            // Read from a copy, because ReadArray reads the same id again from r.
            slot = {Slot::Object, peek.Int32()};
            // Without this entry Uses would find no member referring to the array, and ReadArray
            // would drop it.
            p.members[names[i]] = slot;
            ReadArray(r, p);
        } else {
            throw Failure("unexpected member value record");
        }
        p.members[names[i]] = slot;
    }
}

// Gives null for a member that holds null, and throws when the member is missing or its id names
// no kept array. The pointer is valid as long as p is.
const StringArray* ResolveArray(const Parsed& p, const char* member) {
    auto m = p.members.find(member);
    if (m == p.members.end()) throw Failure(std::string("missing member ") + member);
    if (m->second.kind == Slot::Null) return nullptr;
    auto a = p.arrays.find(m->second.id);
    if (a == p.arrays.end()) throw Failure(std::string("member ") + member + " is not a string array");
    return &a->second;
}

// Runs after all records are read, so a reference may come before its string, and several slots
// may share one string.
std::optional<std::string> ResolveString(const Parsed& p, const Slot& slot) {
    if (slot.kind == Slot::Null) return std::nullopt;
    auto s = p.strings.find(slot.id);
    if (s == p.strings.end()) throw Failure("reference to an unknown string");
    return s->second;
}

}  // namespace

// Ids are fixed up to 4: the class is 1, the library 2, the keys array 3 and the values array 4.
// Strings count on from 5, so two entries with values use 5 and 6 for keys, 7 and 8 for values.
std::vector<std::uint8_t> Encode(const StoreDictionary& dictionary, std::string_view libraryName) {
    Writer w;
    const auto n = static_cast<std::int32_t>(dictionary.Count());
    w.Byte(kHeader);
    w.Int32(1);   // root id
    w.Int32(-1);  // header id
    w.Int32(1);   // major version
    w.Int32(0);   // minor version
    w.Byte(kBinaryLibrary);
    w.Int32(2);
    w.String(libraryName);
    w.Byte(kClassWithMembersAndTypes);
    w.Int32(1);
    w.String(kClassName);
    w.Int32(2);
    w.String("Keys");
    w.String("Values");
    w.Byte(kStringArray);
    w.Byte(kStringArray);
    // Must match the id given in the library record above.
    w.Int32(2);  // library id
    w.Byte(kMemberReference);
    w.Int32(3);
    w.Byte(kMemberReference);
    w.Int32(4);
    w.Byte(kArraySingleString);
    w.Int32(3);
    w.Int32(n);
    std::int32_t id = 5;
    for (const auto& [key, value] : dictionary.Entries()) {
        w.Byte(kBinaryObjectString);
        w.Int32(id++);
        w.String(key);
    }
    w.Byte(kArraySingleString);
    w.Int32(4);
    w.Int32(n);
    const auto& entries = dictionary.Entries();
    // Walks the same entries in the same order as the keys, since position alone ties a value to
    // its key.
    for (std::size_t i = 0; i < entries.size();) {
        if (entries[i].second) {
            w.Byte(kBinaryObjectString);
            w.Int32(id++);
            w.String(*entries[i].second);
            ++i;
            continue;
        }
        // A run of nulls is one record, as the format's own writer does it; nulls take no object id.
        std::size_t run = 1;
        // For values a, null, null, b the run is 2: one record covers both nulls and i moves on to
        // b.
        while (i + run < entries.size() && !entries[i + run].second)
            ++run;
        if (run == 1) {
            w.Byte(kObjectNull);
        } else if (run < 256) {
            w.Byte(kObjectNullMultiple256);
            w.Byte(static_cast<std::uint8_t>(run));
        } else {
            w.Byte(kObjectNullMultiple);
            w.Int32(static_cast<std::int32_t>(run));
        }
        i += run;
    }
    w.Byte(kMessageEnd);
    // A member of a local object is not moved implicitly on return, so without std::move the
    // buffer would be copied.
    return std::move(w.out);
}

// Sets error only on failure; a failure anywhere discards everything read so far.
std::optional<StoreDictionary> Decode(std::span<const std::uint8_t> bytes, std::string& error) {
    try {
        Reader r(bytes);
        if (r.Byte() != kHeader) throw Failure("not a serialization header");
        // The root id, header id and version numbers are skipped without being checked.
        for (int i = 0; i < 4; ++i)
            r.Int32();
        Parsed p;
        // Records may come in varying order up to the end marker; bytes after it are not looked
        // at.
        for (bool done = false; !done;) {
            const std::uint8_t type = r.Byte();
            switch (type) {
                case kBinaryLibrary:
                    r.Int32();
                    r.String();
                    break;
                case kClassWithMembersAndTypes:
                    ReadClass(r, p);
                    break;
                case kArraySingleString:
                    ReadArray(r, p);
                    break;
                case kBinaryObjectString: {
                    const std::int32_t id = r.Int32();
                    DefineString(p, id, r.String());
                    break;
                }
                case kMessageEnd:
                    done = true;
                    break;
                default:
                    throw Failure("unexpected record type " + std::to_string(type));
            }
        }
        if (!p.haveClass) throw Failure("no class record");
        const StringArray* keys = ResolveArray(p, "Keys");
        const StringArray* values = ResolveArray(p, "Values");
        StoreDictionary dictionary;
        // A null Keys member means an empty store, but Values has been resolved by now, so it must
        // still be present.
        if (!keys) return dictionary;
        // Surplus values are ignored, and a null Values member is accepted only when there are no
        // keys.
        if (keys->elements.size() > 0 && (!values || values->elements.size() < keys->elements.size())) {
            throw Failure("fewer values than keys");
        }
        for (std::size_t i = 0; i < keys->elements.size(); ++i) {
            std::optional<std::string> key = ResolveString(p, keys->elements[i]);
            // A null is allowed as a value but not as a key; either a null or a repeated key
            // rejects the whole store.
            if (!key) throw Failure("null key");
            if (!dictionary.Add(std::move(*key), ResolveString(p, values->elements[i]))) {
                throw Failure("duplicate key");
            }
        }
        return dictionary;
    } catch (const Failure& f) {
        error = f.what();
        return std::nullopt;
    }
}

}  // namespace store_file
