// Terminal input bytes to the key decoder's events: the strings terminfo names for keys (and the few the
// front end adds where it names none) are matched whole and given as key codes; every other byte is part
// of a character, decoded from UTF-8 or, in other locales, one byte each. Needs no terminal: the front
// end reads the bytes and waits out the escape delay, this only says when a wait is worth it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One string capability of a terminal type, as terminfo has it.
struct KeyCapability {
  std::string_view Name;
  std::string_view Value;
  bool Extended = false;  // a user-defined capability (kLFT5, kpADD, ...), not one of terminfo's own
};

class KeyStrings {
 public:
  // A terminal type's keys: its own key capabilities by their curses code (0 for a key the decoder has no
  // use for: it is still read whole), then its extended ones by name, then Home, End, keypad Enter and the
  // F keys as the common terminal types send them. Each of the last two kinds only where its string neither
  // equals, begins nor is begun by one already known, so that the terminal type's own meaning wins.
  static KeyStrings For(const std::vector<KeyCapability>& capabilities);

  // A string and its code; a string already known takes the new code.
  void Add(std::string_view sequence, int code);
  // Whether the string equals, begins or is begun by a key string.
  bool Overlaps(std::string_view sequence) const;

  enum class Match { None, Partial, Whole };
  // Whole: bytes begin with a key string (the shortest one, its code and length set); Partial: bytes are
  // all the beginning of one, which more bytes may complete; None: no key string begins here.
  Match Find(std::string_view bytes, int& code, std::size_t& length) const;
  bool MayStart(unsigned char byte) const { return starts_[byte]; }
  std::size_t Size() const { return sorted_.size(); }

 private:
  // A string's place in text_, kept in the strings' order: one allocation for them all, built at every start.
  struct Entry {
    uint32_t Offset;
    uint32_t Length;
    int Code;
  };
  std::string_view Text(const Entry& e) const { return std::string_view(text_).substr(e.Offset, e.Length); }
  std::vector<Entry>::const_iterator LowerBound(std::vector<Entry>::const_iterator from, std::string_view s) const;

  std::string text_;
  std::vector<Entry> sorted_;
  std::array<bool, 256> starts_{};
};

// What the decoder is given: a character, or a key code.
struct InputEvent {
  enum Kind { Character, Code } What;
  int Value = 0;
  bool operator==(const InputEvent&) const = default;
};

class KeyInput {
 public:
  // In a UTF-8 locale; otherwise each byte is the character the table gives.
  explicit KeyInput(KeyStrings keys);
  KeyInput(KeyStrings keys, const std::array<char32_t, 256>& singleByteCharacters);

  // What one read gave; the events it completes are added to out.
  void Feed(std::string_view bytes, std::vector<InputEvent>& out);
  // Whether the last bytes read are the beginning of a key string, which more within the escape delay may complete.
  bool Waiting() const { return !held_.empty(); }
  // The escape delay passed with nothing more: the first byte held is itself, what follows it is read again.
  void GiveUp(std::vector<InputEvent>& out);

 private:
  void Scan(std::string_view bytes, std::vector<InputEvent>& out);
  void Byte(unsigned char byte, std::vector<InputEvent>& out);

  KeyStrings keys_;
  bool utf8_ = true;
  std::array<char32_t, 256> singleByte_{};
  std::string held_;  // the beginning of a key string, read last
  // The character being assembled from UTF-8: its value so far and the continuation bytes still due.
  char32_t partial_ = 0;
  int due_ = 0;
  char32_t lowest_ = 0;  // the least value its length may encode, against overlong forms
};
