// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The records' flag bytes (selected bit and status), read and written at once by a send run's
// thread and the window's: each byte is read and changed atomically, so a click in the list
// during a run changes what the run sends, and the statuses the run sets show as it sets them.
// Resizing is for when no run is on.
class CRecordFlagBytes {
public:
    // One byte, as operator[] hands it out.
    class CByte {
    public:
        explicit CByte(std::uint8_t& byte) : Byte(&byte) {}
        CByte(const CByte&) = default;
        operator std::uint8_t() const { return Ref().load(); }
        CByte& operator=(const CByte& other) { return *this = static_cast<std::uint8_t>(other); }
        CByte& operator=(std::uint8_t value) {
            Ref().store(value);
            return *this;
        }
        CByte& operator|=(std::uint8_t bits) {
            Ref().fetch_or(bits);
            return *this;
        }
        CByte& operator&=(std::uint8_t bits) {
            Ref().fetch_and(bits);
            return *this;
        }
        CByte& operator^=(std::uint8_t bits) {
            Ref().fetch_xor(bits);
            return *this;
        }
        // The bits of mask set as in bits, the others kept, in one step.
        void Replace(std::uint8_t mask, std::uint8_t bits) {
            std::uint8_t now = Ref().load();
            while (!Ref().compare_exchange_weak(
                now, static_cast<std::uint8_t>((now & ~mask) | (bits & mask)))) {
            }
        }

    private:
        std::atomic_ref<std::uint8_t> Ref() const { return std::atomic_ref<std::uint8_t>(*Byte); }
        std::uint8_t* Byte;
    };

    std::size_t size() const { return Bytes.size(); }
    bool empty() const { return Bytes.empty(); }
    CByte operator[](std::size_t index) { return CByte(Bytes[index]); }
    std::uint8_t operator[](std::size_t index) const {
        return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(Bytes[index])).load();
    }
    void assign(std::size_t count, std::uint8_t value) { Bytes.assign(count, value); }
    void resize(std::size_t count, std::uint8_t value) { Bytes.resize(count, value); }
    void clear() { Bytes.clear(); }
    void shrink_to_fit() { Bytes.shrink_to_fit(); }

    // The first count bytes as they are now, 0 past the end.
    std::string Copy(std::size_t count) const {
        std::string copy(count, '\0');
        for (std::size_t i = 0; i < std::min(count, Bytes.size()); ++i)
            copy[i] = static_cast<char>((*this)[i]);
        return copy;
    }
    // Sets the first bytes to those of bytes.
    void Fill(const std::vector<char>& bytes, std::size_t count) {
        for (std::size_t i = 0; i < std::min({count, bytes.size(), Bytes.size()}); ++i)
            (*this)[i] = static_cast<std::uint8_t>(bytes[i]);
    }

private:
    std::vector<std::uint8_t> Bytes;
};
