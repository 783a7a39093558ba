/*
 * Finds display items by vertical position through a bucket index. BuildIndex files each item
 * under every fixed-height band its rectangle touches, and ItemsInBand reads only the buckets a
 * query covers.
 */
#include "viewer/LayoutTypes.h"

#include <algorithm>

namespace vantor {

std::vector<int> LaidOutPage::ItemsInBand(int top, int bottom) const
{
    std::vector<int> out;
    if (buckets_.empty() || bottom <= top) return out;
    int first = std::max(0, top / bucketHeight_);
    int last = std::min(int(buckets_.size()) - 1, (bottom - 1) / bucketHeight_);
    for (int b = first; b <= last; ++b)
        for (int i : buckets_[std::size_t(b)]) {
            const QRect& r = items[std::size_t(i)].rect;
            if (r.bottom() >= top && r.top() < bottom) out.push_back(i);
        }
    std::sort(out.begin(), out.end());
    // An item crossing several buckets is found once per bucket, so sorting and dropping
    // duplicates returns each item once, in index order.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void LaidOutPage::BuildIndex()
{
    bucketHeight_ = std::max(256, height / 16384 + 1);
    buckets_.assign(std::size_t(std::max(1, height / bucketHeight_ + 1)), {});
    for (int i = 0; i < int(items.size()); ++i) {
        const QRect& r = items[std::size_t(i)].rect;
        int first = std::max(0, r.top() / bucketHeight_);
        int last = std::max(first, r.bottom() / bucketHeight_);
        // Items reaching below the page height extend the bucket list rather than being left out.
        if (last >= int(buckets_.size())) buckets_.resize(std::size_t(last + 1));
        for (int b = first; b <= last; ++b) buckets_[std::size_t(b)].push_back(i);
    }
}

} // namespace vantor
