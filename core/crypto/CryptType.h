#pragma once
// The cipher selectors of cryptAll and of the data files' block headers.

namespace orv {

enum CryptType : int {
    CRYPT_NO = 1,       // not a valid choice: reported, then AES-128
    CRYPT_DES = 2,      // DES, 8 key bytes, 8 IV bytes
    CRYPT_BLOWFISH = 3, // Blowfish, 8 key bytes, 8 IV bytes
    CRYPT_AES128 = 4,   // AES-128, 16 key bytes, 16 IV bytes
};

} // namespace orv
