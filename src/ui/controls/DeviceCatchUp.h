// A part of the interface made after its device connected hears of the connection, as it
// would have had it existed then; what the connection means for the document and the driver
// was done by the core at the time.
#pragma once

class QObject;

// Tells `root` and every hub handler among its children "DevConnected", when a device is
// current; nothing otherwise.
void CatchUpWithDevice(QObject* root);
