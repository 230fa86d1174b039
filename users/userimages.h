#pragma once
// Images of the users node and of user rows in the scope and result strips
// (resources/bitmaps/node-images.txt).
constexpr int kUsersClosedImage = 8;
constexpr int kUsersOpenImage = 9;
constexpr int kUsersRowImage = 104; // 8 of the result strip is a user's row
// A user's row by fax kind (none, 1, 2) and state: logged in, logged off, locked.
constexpr int IMAGE_USER = 4, IMAGE_USER_OFF = 5, IMAGE_USER_LOCKED = 6, IMAGE_FAX1_USER = 7, IMAGE_FAX1_USER_OFF = 8,
              IMAGE_FAX1_USER_LOCKED = 9, IMAGE_FAX2_USER = 10, IMAGE_FAX2_USER_OFF = 11, IMAGE_FAX2_USER_LOCKED = 12;
