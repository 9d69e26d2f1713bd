// Ogg Vorbis decoding from memory through libvorbisfile's callbacks.
#include "audio/vorbis_decoder.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace audio {
namespace {

// ov_read writes samples in the byte order asked for: the host's.
constexpr int kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 0;

// A read position over the caller's bytes, which libvorbisfile hands back to each callback as its
// data source.
struct MemoryCursor {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t position;
};

size_t readMemory(void* destination, size_t itemSize, size_t itemCount, void* source) {
  auto* cursor = static_cast<MemoryCursor*>(source);
  if (itemSize == 0) return 0;
  const std::size_t left = cursor->size - cursor->position;
  std::size_t items = itemCount;
  // Only whole items are copied. With 10 bytes left and an itemSize of 4, items is capped at 2 and
  // 2 bytes stay unread.
  if (items > left / itemSize) items = left / itemSize;
  std::memcpy(destination, cursor->bytes + cursor->position, items * itemSize);
  cursor->position += items * itemSize;
  return items;
}

int seekMemory(void* source, ogg_int64_t offset, int origin) {
  auto* cursor = static_cast<MemoryCursor*>(source);
  ogg_int64_t base = 0;
  if (origin == SEEK_CUR) base = static_cast<ogg_int64_t>(cursor->position);
  else if (origin == SEEK_END) base = static_cast<ogg_int64_t>(cursor->size);
  else if (origin != SEEK_SET) return -1;
  const ogg_int64_t target = base + offset;
  // A target before the start or past the end returns -1 and leaves the position unchanged.
  if (target < 0 || target > static_cast<ogg_int64_t>(cursor->size)) return -1;
  cursor->position = static_cast<std::size_t>(target);
  return 0;
}

long tellMemory(void* source) {
  return static_cast<long>(static_cast<MemoryCursor*>(source)->position);
}

// The whole decode, wherever it runs.
bool decodeNow(const std::uint8_t* bytes, std::size_t size, PcmSound& sound) {
  sound = PcmSound();
  if (!bytes || size == 0) return false;
  MemoryCursor cursor{bytes, size, 0};
  // The close callback is null because the bytes belong to the caller, so ov_clear closes nothing.
  const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
  OggVorbis_File file;
  if (ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks) != 0) return false;

  const vorbis_info* info = ov_info(&file, -1);
  bool ok = info != nullptr && info->channels > 0 && info->rate > 0;
  if (ok) {
    sound.rate = static_cast<int>(info->rate);
    sound.channels = info->channels;
  }
  char buffer[16384];
  while (ok) {
    int link = 0;
    const long got = ov_read(&file, buffer, sizeof buffer, kHostBigEndian,
                             2 /* 16-bit */, 1 /* signed */, &link);
    if (got == 0) break;
    // OV_HOLE reports missing or corrupt data at that point, and the loop reads on past it.
    if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on
    if (got < 0) {
      ok = false;
      break;
    }
    // Every link must match the first link's rate and channel count, because all links are
    // appended to one interleaved array with one rate.
    const vorbis_info* linkInfo = ov_info(&file, link);
    if (!linkInfo || linkInfo->channels != sound.channels || linkInfo->rate != sound.rate) {
      ok = false;
      break;
    }
    // got counts bytes, so 4096 bytes become 2048 16-bit samples.
    const std::size_t count = static_cast<std::size_t>(got) / sizeof(std::int16_t);
    const std::size_t start = sound.samples.size();
    sound.samples.resize(start + count);
    std::memcpy(sound.samples.data() + start, buffer, count * sizeof(std::int16_t));
  }
  ov_clear(&file);
  // Fewer samples than one frame means the stream held no audio; a stereo stream needs at least 2
  // samples.
  ok = ok && sound.samples.size() >= static_cast<std::size_t>(sound.channels);
  // On failure the output is reset, so a caller never sees a partial decode.
  if (!ok) sound = PcmSound();
  return ok;
}

// The decode started ahead, and a copy of the bytes it is for: the caller's
// bytes may go at any time, whether the decode is taken or not.
struct DecodeAhead {
  std::mutex lock;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::future<std::pair<bool, PcmSound>> result;
};

DecodeAhead& decodeAhead() {
  static DecodeAhead ahead;
  return ahead;
}

}  // namespace

void decodeVorbisAhead(const std::uint8_t* bytes, std::size_t size) {
  DecodeAhead& ahead = decodeAhead();
  std::lock_guard<std::mutex> hold(ahead.lock);
  // The old decode finishes before its future is replaced. Because this happens under the lock, a
  // concurrent decodeVorbis waits for it.
  if (ahead.result.valid()) ahead.result.wait();  // an untaken decode is dropped
  auto copy = std::make_shared<const std::vector<std::uint8_t>>(bytes, bytes + size);
  ahead.bytes = copy;
  // The task keeps its own shared pointer to the copy, so the bytes outlive a later reset or
  // replacement of ahead.bytes.
  ahead.result = std::async(std::launch::async, [copy] {
    std::pair<bool, PcmSound> decoded;
    decoded.first = decodeNow(copy->data(), copy->size(), decoded.second);
    return decoded;
  });
}

bool decodeVorbis(const std::uint8_t* bytes, std::size_t size, PcmSound& sound) {
  {
    DecodeAhead& ahead = decodeAhead();
    std::lock_guard<std::mutex> hold(ahead.lock);
    // The match is by content, not address, so the same bytes at another place still take the
    // decode. The size check comes first, which keeps memcmp within both buffers.
    if (ahead.result.valid() && bytes && size == ahead.bytes->size() &&
        std::memcmp(bytes, ahead.bytes->data(), size) == 0) {
      // get blocks until the background decode ends and leaves the future invalid, so each decode
      // ahead is taken at most once.
      std::pair<bool, PcmSound> decoded = ahead.result.get();
      ahead.bytes.reset();
      sound = std::move(decoded.second);
      return decoded.first;
    }
  }
  // Bytes that match no decode ahead are decoded on the calling thread.
  return decodeNow(bytes, size, sound);
}

void mixToMono(PcmSound& sound) {
  if (sound.channels <= 1) return;
  const std::size_t channels = static_cast<std::size_t>(sound.channels);
  // A trailing partial frame is dropped: 7 stereo samples give 3 frames.
  const std::size_t frames = sound.samples.size() / channels;
  for (std::size_t f = 0; f < frames; ++f) {
    long sum = 0;
    for (std::size_t c = 0; c < channels; ++c) sum += sound.samples[f * channels + c];
    // Frame f is written into slot f, and f is never after f*channels, so no slot is overwritten
    // before it is read. A long sum avoids int16 overflow: (100, -300) sums to -200 and averages
    // to -100.
    sound.samples[f] = static_cast<std::int16_t>(sum / static_cast<long>(channels));
  }
  sound.samples.resize(frames);
  sound.channels = 1;
}

}  // namespace audio
