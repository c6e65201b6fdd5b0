#pragma once

// AES and base64 of the charting library.
