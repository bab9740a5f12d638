#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// How far two pictures of one size are apart, channel by channel (0 to 255).
struct PictureDifference {
    bool sameSize = false;
    int max = 0;         // the largest difference of any channel of any pixel
    double mean = 0.0;   // mean difference over every channel of every pixel
    long long over = 0;  // pixels with some channel more than `threshold` apart
    long long pixels = 0;
};

// RGBA rows of width × height each.
PictureDifference comparePictures(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                                  int height, int threshold);

// Reads a PNG (or any picture SDL_image reads) as RGBA; false, with the reason, if it cannot.
bool readPicture(const std::string& path, std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* why);

} // namespace tools
