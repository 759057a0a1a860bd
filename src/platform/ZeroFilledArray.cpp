#include "platform/ZeroFilledArray.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace tembrook {

namespace {

constexpr std::size_t PageBytes = 4096;
constexpr std::size_t HugePageBytes = std::size_t{2} << 20;
// Smaller blocks come from the heap (calloc), larger ones straight from the
// system: the heap would clear them by hand and so touch every page (a
// municipality's 1,000 sub-compartment places are 16,000 bytes, mostly unused).
constexpr std::size_t MappedFrom = 2 * PageBytes;

std::size_t RoundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// What a mapped block keeps: whole pages, and whole huge pages for large blocks
// so that their last part is one fault too.
std::size_t BlockBytes(std::size_t bytes)
{
    return bytes >= HugePageBytes ? RoundUp(bytes, HugePageBytes) : RoundUp(bytes, PageBytes);
}

} // namespace

void* AllocateZeroFilled(std::size_t bytes)
{
    if (bytes < MappedFrom) {
        void* block = std::calloc(1, bytes == 0 ? 1 : bytes);
        if (!block) throw std::bad_alloc();
        return block;
    }
    const std::size_t kept = BlockBytes(bytes);
    // Large blocks get room to start on a huge-page boundary.
    const std::size_t mapped = bytes >= HugePageBytes ? kept + HugePageBytes : kept;
    void* start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) throw std::bad_alloc();
    if (bytes < HugePageBytes) return start;
    // Each page fault costs far more than filling the page on this kind of
    // machine (a virtual one); a 2 MiB page needs one fault for 512 small pages.
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (address + HugePageBytes - 1) & ~(HugePageBytes - 1);
    // The slack before and after the aligned block is given back.
    if (aligned > address) munmap(start, aligned - address);
    const std::uintptr_t end = address + mapped;
    if (end > aligned + kept) munmap(reinterpret_cast<void*>(aligned + kept), end - (aligned + kept));
    madvise(reinterpret_cast<void*>(aligned), kept, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void AdviseHugePages(void* block, std::size_t bytes) noexcept
{
    if (!block || bytes < HugePageBytes) return;
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (address + HugePageBytes - 1) & ~(HugePageBytes - 1);
    const std::uintptr_t last = (address + bytes) & ~(HugePageBytes - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void ReleaseZeroFilled(void* block, std::size_t bytes) noexcept
{
    if (!block) return;
    if (bytes < MappedFrom) {
        std::free(block);
        return;
    }
    munmap(block, BlockBytes(bytes));
}

} // namespace tembrook
