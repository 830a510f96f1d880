  #  include "../documents/Doc.h" // a comment
