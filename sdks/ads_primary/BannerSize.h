/*
 * A banner's width and height, with two ready-made sizes and a range check.
 */
#pragma once

namespace primaryads {

// A banner's size in density-independent pixels.
struct BannerSize {
    int width = 320;
    int height = 50;

    static constexpr BannerSize Standard() { return {320, 50}; }
    static constexpr BannerSize MediumRectangle() { return {300, 250}; }
    constexpr bool valid() const {
        // Both sides must lie in 1 to 4096: 320 by 50 passes, 0 by 50 and 4097 by 50 do not.
        return width > 0 && height > 0 && width <= 4096 && height <= 4096;
    }
    friend constexpr bool operator==(const BannerSize&, const BannerSize&) = default;
};

}  // namespace primaryads
