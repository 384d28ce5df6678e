#pragma once
// Maps JSON objects onto plain records by field name. A record lists its fields once:
//
//   struct Song {
//       std::string id;
//       float difficulty = 1;
//       template <class V> void Fields(V& v) { v("id", id); v("difficulty", difficulty); }
//   };
//
// Reading: a missing key keeps the field's default, unknown keys are ignored, and values convert
// with the JsonNode rules (a string where a number is expected reads through AsFloat, and so on).
// Writing: fields come out in declaration order.
// Field types: std::string, bool, int32_t, int64_t, float, double, nested records and std::vector
// of any of these.
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/JsonNode.h"

namespace net {

class JsonMapper {
public:
    // Fills the record's fields present in the object; the rest keep their current values.
    template <class T>
    static void FromJson(const JsonNode& node, T& record) {
        Reader reader{node};
        record.Fields(reader);
    }

    template <class T>
    [[nodiscard]] static T FromJson(const JsonNode& node) {
        T record{};
        FromJson(node, record);
        return record;
    }

    // One record per array element; a non-array gives an empty list.
    template <class T>
    [[nodiscard]] static std::vector<T> ListFromJson(const JsonNode& array) {
        std::vector<T> records;
        ReadValue(array, records);
        return records;
    }

    // The record as an object with its fields in declaration order.
    template <class T>
    [[nodiscard]] static nlohmann::ordered_json ToJson(const T& record) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        Writer writer{out};
        // Fields() is written once for both directions; the writer only reads the fields.
        const_cast<T&>(record).Fields(writer);
        return out;
    }

    template <class T>
    [[nodiscard]] static nlohmann::ordered_json ListToJson(const std::vector<T>& records) {
        return WriteValue(records);
    }

private:
    template <class T>
    struct IsVector : std::false_type {};
    template <class T, class A>
    struct IsVector<std::vector<T, A>> : std::true_type {};

    struct Reader {
        const JsonNode& node;
        template <class F>
        void operator()(std::string_view name, F& field) {
            const JsonNode value = node[name];
            if (value.Exists()) {
                ReadValue(value, field);
            }
        }
    };

    struct Writer {
        nlohmann::ordered_json& out;
        template <class F>
        void operator()(std::string_view name, const F& field) {
            out[std::string(name)] = WriteValue(field);
        }
    };

    template <class T>
    static constexpr bool kIsRecord = requires(T& record, Reader& reader) { record.Fields(reader); };

    template <class F>
    static void ReadValue(const JsonNode& value, F& field) {
        if constexpr (std::is_same_v<F, std::string>) {
            field = value.AsString();
        } else if constexpr (std::is_same_v<F, bool>) {
            field = value.AsBool();
        } else if constexpr (std::is_same_v<F, int32_t>) {
            field = value.AsInt();
        } else if constexpr (std::is_same_v<F, int64_t>) {
            field = value.AsLong();
        } else if constexpr (std::is_same_v<F, float>) {
            field = value.AsFloat();
        } else if constexpr (std::is_same_v<F, double>) {
            field = value.AsDouble();
        } else if constexpr (IsVector<F>::value) {
            field.clear();
            const int count = value.Count();
            if (value.IsArray()) {
                field.reserve(static_cast<size_t>(count));
            }
            for (int i = 0; value.IsArray() && i < count; ++i) {
                typename F::value_type element{};
                ReadValue(value[i], element);
                field.push_back(std::move(element));
            }
        } else if constexpr (kIsRecord<F>) {
            FromJson(value, field);
        } else {
            static_assert(kIsRecord<F>, "JsonMapper: unsupported field type");
        }
    }

    template <class F>
    static nlohmann::ordered_json WriteValue(const F& field) {
        if constexpr (std::is_same_v<F, float>) {
            return ShortestFloat(field);
        } else if constexpr (std::is_same_v<F, std::string> || std::is_same_v<F, bool> ||
                             std::is_same_v<F, int32_t> || std::is_same_v<F, int64_t> ||
                             std::is_same_v<F, double>) {
            return nlohmann::ordered_json(field);
        } else if constexpr (IsVector<F>::value) {
            nlohmann::ordered_json array = nlohmann::ordered_json::array();
            for (const auto& element : field) {
                array.push_back(WriteValue(static_cast<const typename F::value_type&>(element)));
            }
            return array;
        } else if constexpr (kIsRecord<F>) {
            return ToJson(field);
        } else {
            static_assert(kIsRecord<F>, "JsonMapper: unsupported field type");
        }
    }

    // A float widened to double prints as 0.10000000149011612; store the double nearest to the
    // float's shortest decimal form instead, so 0.1f is written as 0.1 and reads back as 0.1f.
    static nlohmann::ordered_json ShortestFloat(float value) {
        if (!std::isfinite(value)) {
            return nlohmann::ordered_json(static_cast<double>(value));
        }
        char text[32];
        const auto printed = std::to_chars(text, text + sizeof(text), value);
        double widened = static_cast<double>(value);
        std::from_chars(text, printed.ptr, widened);
        return nlohmann::ordered_json(widened);
    }
};

}  // namespace net
