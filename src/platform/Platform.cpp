// placeholder translation unit replaced as services land
