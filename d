Hats
by Bea

A a hat.  a b, :again and c.
