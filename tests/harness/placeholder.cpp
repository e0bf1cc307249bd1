namespace harness { int placeholder = 0; }
